// The character sets the converters know, by name.
//
// Indexes 0..7 are the table charsets, in this fixed order: SHIFT_JIS, SHIFT-JIS,
// X-SJIS, ISO-2022-JP, EUC-JP, X-EUC-JP, GB2312, BIG5 (each converted through a .ctb
// table file). UTF-8 and ISO-8859-1 / WINDOWS-1252 follow; they need no table.
#pragma once
#include "common/wstring.h"

constexpr int kCharsetShiftJis = 0;
constexpr int kCharsetIso2022Jp = 3;
constexpr int kCharsetUtf8 = 8;
constexpr int kCharsetLatin1 = 9;        // ISO-8859-1, converted as its superset WINDOWS-1252
constexpr int kCharsetWindows1252 = 10;
constexpr int kCharsetCount = 11;

// The index of a charset name (the whole name, in any letter case), or -1 (also for
// null and for names longer than kMaxCharsetNameLength).
// A name not in the list that contains "SJIS" is taken as SHIFT_JIS; one that contains
// "ISO2022JP" or "JIS" (in any case) as ISO-2022-JP.
int charsetIndex(const char* name);
int charsetIndex(const WChar* name);

// The MIME name a mail is sent under: "ISO-2022-JP" for the Japanese charsets, "GB2312",
// "BIG5", "UTF-8", and "ISO-8859-1" for everything else (also null).
const char* mimeCharsetName(const char* name);
const char* mimeCharsetName(const WChar* name);

// The table file of a table charset ("charset/sjis.ctb"...), relative to the current
// directory; null for the others.
const char* charsetTableFile(int index);
