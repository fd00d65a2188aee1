/*
 * Plays a mail site from a folder of files and logs what it is asked to do. Messages are listed
 * once, on first need, and then addressed by index; a retrieved one is copied to a scratch file
 * that lives as long as the agent. Deletion marks stay in memory until commitDeletions acts on
 * them.
 */
#include "tests/pop3/fake_mailbox.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "common/crc32.h"

namespace fs = std::filesystem;

FakeMailbox::~FakeMailbox() {
  for (const Entry& e : entries_)
    if (e.file != kNoFile) deleteScratchFile(e.file);
}

// Opens and closes the log for each line, so a test can read complete entries while the session is
// still running.
void FakeMailbox::event(const std::string& line) const {
  std::ofstream(folder_ + "/events.log", std::ios::app) << line << "\n";
}

// The cause is set before each check, so a failing return leaves the right one behind. After
// success it still holds the last value, so it means something only after a failure.
bool FakeMailbox::setup(const char* user, const char* password) {
  event(std::string("setup ") + user);
  const char* at = std::strchr(user, '@');
  cause_ = FailureCause::kPerm;
  if (!at || std::strcmp(at + 1, "unknown.test") == 0) return false;
  cause_ = FailureCause::kInUse;
  if (std::strcmp(at + 1, "busy.test") == 0) return false;
  password_ = password;
  return true;
}

bool FakeMailbox::login() {
  event("login");
  cause_ = FailureCause::kAuth;
  return password_ != "wrong";
}

// A failure leaves listed_ false, so the next call tries again.
bool FakeMailbox::ensureList() {
  if (listed_) return true;
  std::error_code ec;
  cause_ = FailureCause::kTemp;
  if (fs::exists(folder_ + "/list-fails", ec)) return false;
  for (const auto& item : fs::directory_iterator(folder_, ec)) {
    std::string name = item.path().filename().string();
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".eml") == 0)
      entries_.push_back(Entry{name});
  }
  // Directory order is unspecified, and the index of a message must follow from its name.
  std::sort(entries_.begin(), entries_.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  listed_ = true;
  event("list " + std::to_string(entries_.size()));
  return true;
}

bool FakeMailbox::retrieve(int index) {
  ++retrieveCalls;
  if (!ensureList() || index < 0 || index >= messageCount()) return false;
  Entry& e = entries_[size_t(index)];
  // Already copied: the call was counted above, but nothing is logged or written again.
  if (e.file != kNoFile) return true;
  if (e.name.rfind("broken", 0) == 0) return false;
  if (e.name.rfind("oom", 0) == 0) {
    std::string huge;
    // Half of max_size is below the limit that would raise std::length_error, so the allocation
    // itself is what fails.
    huge.reserve(huge.max_size() / 2);  // far more than any machine has: std::bad_alloc
  }
  size_t length = 0;
  NarrowPtr bytes(readWholeFile((folder_ + "/" + e.name).c_str(), &length));
  FileID id = kNoFile;
  FILE* out = createScratchFile(&id);
  if (!out) return false;
  bool ok = (length == 0 || writeBytes(out, bytes.get(), length));
  // fclose stands first so that the file is closed even after a failed write, and a failed flush
  // counts as a failure too.
  ok = std::fclose(out) == 0 && ok;
  if (!ok) {
    deleteScratchFile(id);
    return false;
  }
  e.file = id;
  event("retrieve " + e.name);
  return true;
}

bool FakeMailbox::commitDeletions() {
  int removed = 0, marked = 0;
  for (const Entry& e : entries_) {
    if (!(e.flags & kPop3DeletionMark)) continue;
    std::error_code ec;
    ++marked;
    // remove gives false for a file that is already gone, which leaves removed below marked.
    removed += fs::remove(folder_ + "/" + e.name, ec) ? 1 : 0;
  }
  event("commit " + std::to_string(removed));
  return removed == marked;
}

bool FakeMailbox::logout() {
  event("logout");
  return true;
}

void FakeMailbox::endSession() { event("end"); }

void FakeMailbox::logCommand(const char* line) { event(std::string(">> ") + line); }

// Both halves come from the file name alone, so a message keeps its id in later sessions whatever
// its index or content.
void FakeMailbox::uniqueId(int index, uint32_t id[2]) const {
  const std::string& name = entries_[size_t(index)].name;
  id[0] = rawCrc32(name.data(), name.size());
  id[1] = rawCrc32(name.data(), name.size(), 0x5a5a5a5a);
}
