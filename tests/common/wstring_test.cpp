#include "common/wstring.h"
#include <gtest/gtest.h>
TEST(WString, Placeholder) { EXPECT_EQ(wlen(u"abc"), 3u); }
