#pragma once

#include <QString>
#include <functional>

namespace hv {

// What became of a creation. Cancelled: the user declined to overwrite an
// existing file, and nothing was touched.
enum class CreationResult { Created, Cancelled, Failed };

// Steps of the wizard's progress bar: called once for each step with the new
// value, ending at the total.
using CreationProgress = std::function<void(int value)>;
constexpr int kCallDatabaseSteps = 64;
constexpr int kKnowledgeBaseSteps = 36;

// Builds a call database (or a knowledge base when the flag is set) at path,
// completely or not at all. An existing file is rebuilt in place under an
// exclusive lock, so a workstation that has it open never loses its file.
// Failures throw hv::Error; the path then holds what it held before.
void buildDatabaseFile(const QString& path, bool knowledgeBase, const CreationProgress& progress);

}  // namespace hv
