// Running images and script text. Scripts are compiled by the outside compiler
// (exe/sxc) into scratch files; images are cached in the file registry by the
// checksum of the source.
#pragma once
#include <cstddef>
#include <cstdint>
#include "common/scratch.h"
#include "common/wstring.h"
#include "mq/script/js_image.h"
#include "mq/script/js_machine.h"

// Runs image from start in scope (null: the global object). Nested runs share the
// run clock of the outermost one.
bool runImage(JSVirtualMachine* vm, JSImage* image, uint32_t start, JSNode* scope);
// Loads, links the named functions into scope (or the globals) and runs the
// top-level code. With discard the image is freed after the run.
bool linkAndRun(JSVirtualMachine* vm, const char* path, JSNode* scope, bool discard);
// The same for an image already loaded; the machine takes it over (and frees it at
// once with discard, or at reset).
bool linkAndRunImage(JSVirtualMachine* vm, JSImage* image, JSNode* scope, bool discard);
// Compiles (or finds in the cache) and runs a UTF-16LE source scratch file. *result
// gets the integer reading of the return value, 1 when there is none.
bool compileAndRun(JSVirtualMachine* vm, FileID source, JSNode* scope, int32_t* result,
                   bool discard);
bool runScriptFile(JSVirtualMachine* vm, FileID source);
bool runScriptText(JSVirtualMachine* vm, const WChar* text, size_t count, JSNode* scope,
                   int32_t* result, bool discard);
bool runScriptBlock(JSVirtualMachine* vm, const WChar* text, size_t count);
bool runScript(JSVirtualMachine* vm, const WChar* text);
bool evalScript(JSVirtualMachine* vm, const WChar* text, JSNode* scope);
// Checksum of a scratch file: raw CRC-32 of its bytes; 0 when it cannot be opened.
uint32_t scriptChecksum(FileID source);
