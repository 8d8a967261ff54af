#pragma once

namespace chromosome_analyze {

/// The command word that makes the program merge runs instead of analysing images.
constexpr const char* kMergeCommand = "merge";

/// `chromosome-analyze merge OUT RUN_DIR...`: parses its arguments (those after the command
/// word), merges the runs into OUT and prints what it did. Returns the exit code.
int mergeCommand(int argc, char** argv);

} // namespace chromosome_analyze
