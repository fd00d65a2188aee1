// Fixed sizes and limits of the script compiler, in one place.
#pragma once
#include <cstddef>
#include <cstdint>

namespace sxc {

constexpr size_t kMaxSourceBytes = 16u << 20;   // larger sources are refused
constexpr int kMaxNesting = 1000;                // parser recursion (statements, expressions)
constexpr int kMaxTreeDepth = 2500;              // syntax-tree depth the code generator walks
constexpr uint32_t kMaxCodeBytes = 32u << 20;    // code section limit
constexpr uint32_t kMaxRegisters = 60000;        // temporaries of one function
constexpr uint32_t kImageVersion = 1;            // header word 4, not read by the loader

// Synthetic names contain '@', which no identifier can spell.
constexpr const char16_t* kFunctionPrefix = u"@fn";
constexpr const char16_t* kCallSlot = u"@call";      // callee value of an expression call
constexpr const char16_t* kCaughtPrefix = u"@caught";  // a catch block's own caught value
constexpr const char16_t* kNoSuchMember = u"@undef";  // member no value has: gives undefined
constexpr const char16_t* kRegisterPrefix = u"$r";
// The string method that makes a RegExp of a literal (mq/script/builtins/js_regexp.h).
constexpr const char16_t* kRegExpLiteral = u"@regexp";

}  // namespace sxc
