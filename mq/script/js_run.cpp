// Image runs, linking, and the compile step with its checksum cache.
#include "mq/script/js_run.h"

#include <cstdio>
#include <string>
#include <vector>
#include "common/crc32.h"
#include "common/process.h"
#include "mq/core/file_registry.h"
#include "mq/core/program_paths.h"
#include "mq/script/js_convert.h"
#include "mq/script/js_exec.h"
#include "mq/script/js_path.h"

namespace {

constexpr WChar kByteOrderMark = 0xFEFF;

// Takes the image into the machine's list at the end. The links are reset first, since
// discardImage relies on a null previous to recognise the head.
void appendImage(JSVirtualMachine* vm, JSImage* image) {
  image->next = nullptr;
  image->previous = nullptr;
  if (!vm->imageList) {
    vm->imageList = image;
    return;
  }
  JSImage* last = vm->imageList;
  while (last->next) last = last->next;
  last->next = image;
  image->previous = last;
}

void discardImage(JSVirtualMachine* vm, JSImage* image) {
  if (image->previous) image->previous->next = image->next;
  else vm->imageList = image->next;
  if (image->next) image->next->previous = image->previous;
  // Cleared before the image is freed, so the machine keeps no pointer to it as the current image.
  if (vm->currentImage == image) vm->currentImage = nullptr;
  freeImage(image);
}

// Defines every named function of the image in scope before any code runs.
bool linkFunctions(JSVirtualMachine* vm, JSImage* image, JSNode* scope) {
  for (uint32_t i = 0; i < image->functionCount; i++) {
    // An entry begins with two words: the name index, then the code offset. Index 0 means no name,
    // and such an entry is passed over.
    const unsigned char* entry = image->functions + i * kImageEntrySize;
    uint32_t nameIndex = readWord(entry), offset = readWord(entry + 4);
    if (nameIndex == 0 || !imageNameValid(image, nameIndex)) continue;
    const WChar* name = imageNameText(image, nameIndex);
    if (!name) continue;
    JSNode* fn = newFunction(offset, image);
    if (!fn) {
      vm->report(JSVM_ERR_SET_FAILED, 0, nullptr, 0);
      return false;
    }
    // The name is a path, so a function can be stored as a member of an existing object. On
    // success the scope owns the node; on failure it is still ours to free, and linking goes on
    // with the next entry.
    if (!setPath(scope, name, fn)) freeNode(fn);
  }
  return true;
}

void reportPath(JSVirtualMachine* vm, int code, const char* path) {
  WStringPtr wide(wideFromNarrow(path));
  if (wide) vm->report(code, 1, wide.get(), 0);
  else vm->report(JSVM_ERR_SHORT_OF_MEMORY, 0, nullptr, 0);
}

// Runs the compiler; the new image's FileID, or 0 (compile error or no resources).
FileID compile(JSVirtualMachine* vm, FileID source, uint32_t checksum) {
  NarrowPtr sourcePath(scratchFileName(source));
  if (!sourcePath) return kNoFile;
  reportPath(vm, JSVM_INFO_COMPILE, sourcePath.get());
  FileID output = kNoFile;
  // Created only to reserve a name and FileID for the output; it is closed at once because the
  // compiler is given the path.
  FILE* f = createScratchFile(&output);
  if (!f) return kNoFile;
  std::fclose(f);
  NarrowPtr outputPath(scratchFileName(output));
  std::vector<std::string> argv = {shippedPath(kCompilerPath), "--silent",
                                   std::string("--src=") + sourcePath.get(),
                                   std::string("--out=") + (outputPath ? outputPath.get() : "")};
  size_t commandLength = 0;
  // One extra character per argument counts the separator or the final terminator.
  for (const std::string& arg : argv) commandLength += arg.size() + 1;
  if (!outputPath || commandLength >= kCommandLineLimit) {
    deleteScratchFile(output);
    return kNoFile;
  }
  ProcessRun run = runProcessFor(argv, {}, kCompilerTimeoutMs);
  // A timeout or a nonzero exit code drops the output, so nothing is cached for this checksum and
  // a later run compiles again.
  if (run.timedOut || (run.started && run.exitCode != 0)) {
    reportPath(vm, run.timedOut ? JSVM_ERR_COMPILE_TIMEOUT : JSVM_ERR_LINK, sourcePath.get());
    deleteScratchFile(output);
    return kNoFile;
  }
  // A compiler that could not start leaves the empty output registered: that source
  // then fails quietly until the entry is recycled, instead of retrying every time.
  if (!FileRegistry::registerScript(checksum, output)) {
    deleteScratchFile(output);
    return kNoFile;
  }
  return output;
}

}  // namespace

// The checksum runs on from block to block, so it depends on the contents alone and equal sources
// share one cached image. A source that cannot be opened gives 0.
uint32_t scriptChecksum(FileID source) {
  FILE* f = openScratchFile(source, "rb");
  if (!f) return 0;
  unsigned char block[kChecksumBlock];
  uint32_t crc = 0;
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0) crc = rawCrc32(block, n, crc);
  std::fclose(f);
  return crc;
}

// The image, pc and scope are saved and put back because a run can start inside another, as with
// eval, and the outer one must continue where it was.
bool runImage(JSVirtualMachine* vm, JSImage* image, uint32_t start, JSNode* scope) {
  if (!vm->constructed || !image) return false;
  JSImage* savedImage = vm->currentImage;
  uint32_t savedPc = vm->pc;
  JSNode* savedScope = vm->currentScope;
  vm->currentImage = image;
  vm->pc = start;
  vm->currentScope = scope ? scope : vm->globalObject;
  // A zero runClock means that no run is active. Nested runs keep the outer start time, so they
  // get no fresh time allowance of their own.
  bool outermost = vm->runClock == 0;
  if (outermost) vm->runClock = vm->clock(nullptr);
  bool ok = interpret(vm);
  if (outermost) {
    vm->runClock = 0;
    // Only the outermost run clears the abort flag; a nested run leaves it set for the runs around
    // it.
    vm->abortRun = false;
  }
  freeDeferred(vm);
  vm->currentImage = savedImage;
  vm->pc = savedPc;
  vm->currentScope = savedScope;
  return ok;
}

bool linkAndRun(JSVirtualMachine* vm, const char* path, JSNode* scope, bool discard) {
  JSImage* image = loadImage(path);
  return image && linkAndRunImage(vm, image, scope, discard);
}

// Takes ownership of the image on every path: it is freed at once, discarded after the run, or
// left in the machine's list.
bool linkAndRunImage(JSVirtualMachine* vm, JSImage* image, JSNode* scope, bool discard) {
  if (!vm->constructed) {
    freeImage(image);
    return false;
  }
  // The image must be in the list before discardImage can unlink it, even when linking fails.
  appendImage(vm, image);
  bool ok = linkFunctions(vm, image, scope ? scope : vm->globalObject) &&
            runImage(vm, image, 0, scope);
  if (discard) discardImage(vm, image);
  return ok;
}

// The checksum picks an already compiled image when there is one, and the compiler runs only
// otherwise. The result starts at 1 and changes only when the run succeeds and leaves a value that
// converts to an integer.
bool compileAndRun(JSVirtualMachine* vm, FileID source, JSNode* scope, int32_t* result,
                   bool discard) {
  int32_t ignored;
  if (!result) result = &ignored;
  *result = 1;
  uint32_t checksum = scriptChecksum(source);
  FileID image = FileRegistry::scriptFor(checksum);
  if (image == kNoFile) image = compile(vm, source, checksum);
  if (image == kNoFile) return false;
  NarrowPtr imagePath(scratchFileName(image));
  if (!imagePath) {
    vm->report(JSVM_ERR_SHORT_OF_MEMORY, 0, nullptr, 0);
    return false;
  }
  if (!linkAndRun(vm, imagePath.get(), scope, discard)) return false;
  // The return value is read where the run left it.
  JSNode* value = findByIndex(scope ? scope : vm->globalObject, kReturnRegister);
  int32_t n;
  if (value && toInteger(value, &n)) *result = n;
  return true;
}

bool runScriptFile(JSVirtualMachine* vm, FileID source) {
  int32_t result;
  return compileAndRun(vm, source, nullptr, &result, false);
}

// The text goes through a scratch file because the compiler reads files. That source is deleted
// whatever happens, while a compiled image stays registered under its checksum for the next run of
// the same text.
bool runScriptText(JSVirtualMachine* vm, const WChar* text, size_t count, JSNode* scope,
                   int32_t* result, bool discard) {
  if (!text) return false;
  // Every leading mark is skipped, and text made only of marks counts as empty and fails.
  while (count > 0 && *text == kByteOrderMark) {
    text++;
    count--;
  }
  if (count == 0) return false;
  FileID source = kNoFile;
  FILE* f = createScratchFile(&source);
  if (!f) return false;
  bool written = writeWideUnits(f, text, count);
  // Buffered output may fail only when the file is closed, so fclose is tested too; it stands
  // first in the condition so that it runs even after a failed write.
  written = std::fclose(f) == 0 && written;
  bool ok = written && compileAndRun(vm, source, scope, result, discard);
  deleteScratchFile(source);
  return ok;
}

// The image is kept after the run, unlike in runScript, so the code of functions the block defined
// stays loaded.
bool runScriptBlock(JSVirtualMachine* vm, const WChar* text, size_t count) {
  int32_t result;
  return runScriptText(vm, text, count, nullptr, &result, false);
}

bool runScript(JSVirtualMachine* vm, const WChar* text) {
  int32_t result;
  return runScriptText(vm, text, text ? wlen(text) : 0, nullptr, &result, true);
}

// The run's own success is ignored. A script that fails to compile or leaves no integer keeps the
// initial 1 and gives true; only a result of 0 gives false.
bool evalScript(JSVirtualMachine* vm, const WChar* text, JSNode* scope) {
  int32_t result = 1;
  runScriptText(vm, text, text ? wlen(text) : 0, scope, &result, true);
  return result != 0;
}
