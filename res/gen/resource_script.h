// Quillon's resources as a resource script for the Windows build, which windres compiles into
// the program file: the dialog templates as DIALOGEX statements, the version block as a
// VERSIONINFO statement, every other resource as a file of its bytes under its type and id.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "dialog_templates.h"
#include "version_block.h"

namespace resgen {

// One resource of the program: an integer type (typeName empty) or a string type, its id and
// its bytes, as the generated table holds them.
struct Resource {
  std::uint16_t typeId;  // 0 for a string type
  std::string typeName;  // empty for an integer type
  std::uint16_t id;
  std::vector<std::uint8_t> bytes;
};

// The DIALOGEX statement of a dialog.
std::string DialogStatement(const DialogDesc& dialog);
// The VERSIONINFO statement of a version description, with the given resource id.
std::string VersionStatement(std::uint16_t id, const VersionDesc& version);

// Writes the script `outDir/quillon.rc` for all resources, in U.S. English, and beside it the
// bytes of each resource (`outDir/rc/<type>_<id>.bin`) with the listing `outDir/resources.lst`
// ("<type> <id> <language> <file>" a line), from which a test compares the program file's
// resources. Dialogs and the version block are written as statements from their descriptions;
// the listing names their bytes as the table holds them. False when a file cannot be written.
bool WriteResourceScript(const std::filesystem::path& outDir,
                         const std::vector<Resource>& resources,
                         const std::vector<DialogDesc>& dialogs, const VersionDesc& version);

}  // namespace resgen
