// Run-time routines over code page 932 strings.
#pragma once
#include "System.h"
#include <cstddef>
#include <cstdint>

// True for a byte that starts a double-byte character of code page 932.
bool IsLeadByte(unsigned char c);

// Plain decimal: a minus sign for negatives, no leading zeros, no separators.
AnsiString IntToStr(std::int32_t value);

// Upper-case hexadecimal, at least `digits` long.
AnsiString IntToHex(std::uint32_t value, int digits);

// The strict conversion: optional leading blanks, then either an optional
// sign and decimal digits within -2147483647..2147483647, or one of the
// prefixes "$", "x", "X", "0x", "0X" and hexadecimal digits up to FFFFFFFF
// (from 2^31 up read as the negative number of the same bit pattern), and
// nothing after.
bool TryStrToInt(const AnsiString& text, std::int32_t& value);

// As TryStrToInt; raises EConvertError "'%s' は整数ではありません" on failure,
// the text quoted as QuotedInMessage gives it.
std::int32_t StrToInt(const AnsiString& text);

// Only the letters A to Z are lowered; every other byte, the bytes of
// double-byte characters included, is kept.
AnsiString LowerCase(const AnsiString& text);

// 1-based position of sub in s, found only at character boundaries
// (a trail byte of a double-byte character never starts a match); 0 if absent.
int AnsiPos(const AnsiString& sub, const AnsiString& s);

// Up to and including the last "\" or ":" that is a character of its own.
AnsiString ExtractFilePath(const AnsiString& path);

// Replaces the first "%s" of a format with the argument.
AnsiString FormatS(const AnsiString& format, const AnsiString& arg);

// Copies at most maxBytes bytes of text, never cutting a double-byte character.
AnsiString TruncateOnCharBoundary(const AnsiString& text, std::size_t maxBytes);

// How much of a person's text a message quotes.
constexpr std::size_t kQuotedTextBytes = 32;

// A text as a message quotes it: as it is up to kQuotedTextBytes bytes,
// else that much of it (no double-byte character cut) and "…", so the box
// stays within the screen however long the text.
AnsiString QuotedInMessage(const AnsiString& text);
