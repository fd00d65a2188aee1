/*
 * Works out where the shipped data and the user's files live, then moves the process there.
 * currentHomeEnvironment gathers the facts, planHome turns them into folders or an error and only
 * looks at the disk, and enterHome creates the folders, changes directory and publishes the
 * result. An empty folder text means "not set" throughout.
 */
#include "mq/shell/program_home.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include "mq/core/file_names.h"
#include "mq/core/program_paths.h"

namespace {
constexpr const char* kInstalledData = "../lib/brisomel/";  // from <prefix>/bin/
constexpr const char* kAppFolder = "brisomel";

// stat follows links, so a link to a folder counts as one.
bool isFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An empty path stays empty; otherwise "not set" would turn into "/", the root folder.
std::string withSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

// An XDG variable counts only with an absolute path; otherwise the fallback below home.
std::string xdgFolder(const std::string& value, const std::string& home, const char* fallback) {
  if (!value.empty() && value[0] == '/') return withSlash(value) + kAppFolder;
  // Without an absolute HOME the result is empty, which planHome reports as an error.
  if (home.empty() || home[0] != '/') return std::string();
  return withSlash(home) + fallback + kAppFolder;
}

// mkdir -p with mode 0700 for the parts it creates.
bool makeFolders(const std::string& path, std::string* error) {
  std::string part;
  size_t at = 0;
  while (at != std::string::npos) {
    // Searching from at + 1 passes over the leading slash: "/a/b" gives "/a", then "/a/b". The
    // last search finds no slash, so substr returns the whole path and the loop ends.
    at = path.find('/', at + 1);
    part = path.substr(0, at);
    if (part.empty() || isFolder(part)) continue;
    // EEXIST passes because another process may have made the folder since the test above. If a
    // plain file has the name, the next mkdir or the final check fails.
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      *error = "cannot create folder " + part + ": " + std::strerror(errno);
      return false;
    }
  }
  if (isFolder(path)) return true;
  *error = path + " is not a folder";
  return false;
}
}  // namespace

HomePlan planHome(const HomeEnvironment& env) {
  HomePlan plan;
  std::string program = withSlash(env.programFolder);
  // An html folder beside the program marks a build folder and wins over the installed layout.
  bool buildFolder = !program.empty() && isFolder(program + kHtmlFolder);
  std::string installed;
  // The ".." is resolved as text, without following links: "/usr/bin/" gives "/usr/lib/brisomel/".
  if (!program.empty())
    installed = std::filesystem::path(program + kInstalledData).lexically_normal().string();
  bool isInstalled = !buildFolder && !program.empty() && isFolder(installed + kHtmlFolder);
  // In a build folder the shipped data is named only with a home option, since enterHome then
  // leaves the current directory.
  if (isInstalled) plan.shipped = installed;
  else if (buildFolder && !env.homeOption.empty()) plan.shipped = program;
  if (!env.homeOption.empty()) {
    // currentHomeEnvironment already makes a relative option absolute, so this is met when getcwd
    // failed or the caller filled env itself.
    if (env.homeOption[0] != '/') {
      plan.error = "the home folder must be an absolute path: " + env.homeOption;
      return plan;
    }
    plan.config = withSlash(env.homeOption);
    plan.state = plan.config;
    return plan;
  }
  if (!isInstalled) return plan;  // a build-folder run: the current directory
  plan.config = withSlash(xdgFolder(env.xdgConfig, env.userHome, ".config/"));
  plan.state = withSlash(xdgFolder(env.xdgState, env.userHome, ".local/state/"));
  if (plan.config.empty() || plan.state.empty())
    plan.error = "no home folder: set HOME, XDG_CONFIG_HOME and XDG_STATE_HOME, or use --home";
  return plan;
}

HomeEnvironment currentHomeEnvironment(const std::string& homeOption) {
  HomeEnvironment env;
  char self[PATH_MAX];
  // readlink writes no final zero, so the text is built from n. On failure programFolder stays
  // empty and planHome finds neither layout.
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    std::string path(self, size_t(n));
    env.programFolder = path.substr(0, path.rfind('/') + 1);
  }
  auto var = [](const char* name) {
    const char* v = std::getenv(name);
    return std::string(v ? v : "");
  };
  env.homeOption = homeOption.empty() ? var("BRISOMEL_HOME") : homeOption;
  char cwd[PATH_MAX];
  // Made absolute now, while the current directory is still the one the user started in.
  if (!env.homeOption.empty() && env.homeOption[0] != '/' && ::getcwd(cwd, sizeof cwd))
    env.homeOption = withSlash(cwd) + env.homeOption;
  env.xdgConfig = var("XDG_CONFIG_HOME");
  env.xdgState = var("XDG_STATE_HOME");
  env.userHome = var("HOME");
  return env;
}

bool enterHome(const HomePlan& plan, std::string* error) {
  if (!plan.error.empty()) {
    *error = plan.error;
    return false;
  }
  if (!plan.config.empty()) {
    // With a home option config and state are the same folder; the second pass finds it in place.
    // The final slash is cut off whether or not the folder names carry one.
    for (const std::string& f : {plan.config, plan.config + kPatchFolder, plan.state,
                                 plan.state + kLogFolder, plan.state + kReportFolder})
      if (!makeFolders(withSlash(f).substr(0, withSlash(f).size() - 1), error)) return false;
    // access catches a folder that can be entered but not written, for instance one that existed
    // before.
    if (::chdir(plan.config.c_str()) != 0 || ::access(".", W_OK) != 0) {
      *error = "cannot use folder " + plan.config + ": " + std::strerror(errno);
      return false;
    }
  }
  setProgramFolders({plan.shipped, plan.state});
  return true;
}
