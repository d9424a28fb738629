#pragma once

#include <QString>
#include <functional>

namespace hv {

class AppContext;

// What became of a creation. Cancelled: the user declined to overwrite an
// existing file, and nothing was touched.
enum class CreationResult { Created, Cancelled, Failed };

// Steps of the wizard's progress bar: called once for each step with the new
// value, ending at the total.
using CreationProgress = std::function<void(int value)>;
constexpr int kCallDatabaseSteps = 64;
constexpr int kKnowledgeBaseSteps = 36;

// Builds a call database (or a knowledge base when the flag is set) at path,
// completely or not at all. An existing file is replaced only when the user
// answers Yes to "Overwrite File?"; it is then rebuilt in place under an
// exclusive lock, so a workstation that has it open never loses its file.
// A failure is reported (ctx.errors) and answered Failed; the path then holds
// what it held before.
CreationResult createHelvara9Table(AppContext& ctx, const QString& path,
                                   const CreationProgress& progress, bool knowledgeBase);
CreationResult createKnowledge9Table(AppContext& ctx, const QString& path,
                                     const CreationProgress& progress, bool knowledgeBase = true);

}  // namespace hv
