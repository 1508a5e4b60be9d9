// Reads the dialog templates of a resource script: the DIALOG and DIALOGEX
// statements, with ids and styles resolved through the #defines the script
// includes. Other resources (icons, string tables, version blocks) are
// skipped. Only the control kinds the Linux dialogs can show are accepted.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

enum class RcControlKind { PushButton, DefaultPushButton, Edit, Label, GroupBox };

struct RcControl {
    RcControlKind kind;
    int id;
    std::string text;
    int x;
    int y;
    int width;
    int height;
    std::uint32_t style;
};

struct RcDialog {
    int id;
    std::string caption;
    std::uint32_t style;
    int fontPoints;
    std::string fontFace;
    int x;
    int y;
    int width;
    int height;
    std::vector<RcControl> controls;  // template order, which is the tab order
};

struct RcReadResult {
    std::vector<RcDialog> dialogs;
    std::string error;  // "file:line: message" when reading failed
    bool ok() const { return error.empty(); }
};

// Returns a file's text, or nothing when it cannot be read.
using RcFileLoader = std::function<std::optional<std::string>(const std::string& path)>;

// Quoted #include names are looked up beside the including file, then in
// includeDirs; angle-bracket includes that are not found are the system
// headers, whose constants the reader knows itself.
RcReadResult readRcDialogs(const std::string& path, const std::vector<std::string>& includeDirs,
                           const RcFileLoader& load);

// The loader that reads from disk.
std::optional<std::string> loadRcFile(const std::string& path);
