// The helper programs mq starts, relative to the installation folder: the one place
// that names them.
#pragma once

constexpr const char* kFetchToolPath = "exe/pgf";
constexpr const char* kCompilerPath = "exe/sxc";
constexpr const char* kReportPackerPath = "exe/rp";
