// The charsets converted without a table: UTF-8, and ISO-8859-1 read as its superset
// WINDOWS-1252 (as browsers do).
#pragma once
#include "mq/text/text_stream.h"

// Invalid or truncated UTF-8 gives one U+FFFD per maximal ill-formed part; characters
// above U+FFFF become surrogate pairs. A byte-order mark at the start is dropped.
void decodeUtf8(ByteReader& in, UnitWriter& out);
// The byte-order mark U+FEFF is skipped and a lone surrogate becomes "?".
void encodeUtf8(UnitReader& in, ByteWriter& out);

// Bytes 0x80..0x9F are the WINDOWS-1252 characters (the five it leaves undefined keep
// their C1 code); the rest are ISO-8859-1.
void decodeWindows1252(ByteReader& in, UnitWriter& out);
// Units up to U+00FF are written as their byte and the WINDOWS-1252 characters as theirs;
// anything else becomes "?". The byte-order mark is skipped.
void encodeWindows1252(UnitReader& in, ByteWriter& out);
