#include "record/xlsxwriter_calls.h"

#include <dlfcn.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "runtime/errors.h"

// The module's folder relative to the program's own: the same in the build
// tree as where the package installs both.
#ifndef TAVELORIN_MODULE_FOLDER
#error "TAVELORIN_MODULE_FOLDER names the module's folder relative to the program's"
#endif

namespace tavelorin {
namespace {

constexpr const char* kModuleName = "tavelorin-xlsxwriter.so";

const XlsxWriterCalls* load() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return nullptr;
  const std::string module =
      (program.parent_path() / TAVELORIN_MODULE_FOLDER / kModuleName).lexically_normal();
  // Kept open for good: the workbooks' rows are written by its code.
  void* const library = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  const auto entry =
      reinterpret_cast<decltype(&tavelorin_xlsxwriter_calls)>(::dlsym(library, kXlsxWriterEntry));
  return entry != nullptr ? entry(sizeof(XlsxWriterCalls)) : nullptr;
}

}  // namespace

const XlsxWriterCalls& xlsxwriter_calls() {
  static const XlsxWriterCalls* const calls = load();
  if (calls == nullptr) throw IoError::general(ELIBACC);
  return *calls;
}

}  // namespace tavelorin
