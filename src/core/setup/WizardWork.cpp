/*
 * Carries out the wizard's database work and translates each result into the page to go to. The
 * call database comes first, and the knowledge base is begun only when that part succeeded. In the
 * conversion branch each database is either current, which needs only a progress phase, or old and
 * converted.
 */
#include "WizardWork.h"

#include "app/AppContext.h"
#include "app/DatabaseJobs.h"

namespace hv {

namespace {

// A creation with its phase; a failed one stays on the page rather than going
// on without a file.
WorkOutcome create(AppContext& ctx, WizardState& state, const QString& path, bool knowledgeBase,
                   const ConversionProgress& progress) {
    progress.begin(knowledgeBase ? QStringLiteral("Creating Knowledge Base Database")
                                 : QStringLiteral("Creating Helvara Database"),
                   knowledgeBase ? kKnowledgeBaseSteps : kCallDatabaseSteps);
    // Reset for each attempt, so that a cancellation from an earlier try does not linger.
    state.creationCancelled = false;
    // The step number passed in is ignored, because the progress bar counts its own steps.
    const CreationProgress tick = [&](int) { progress.advance(); };
    const CreationResult r = knowledgeBase ? createKnowledge9Table(ctx, path, tick)
                                           : createHelvara9Table(ctx, path, tick, false);
    state.creationCancelled = r == CreationResult::Cancelled;
    switch (r) {
        case CreationResult::Created:
            return WorkOutcome::Forward;
        case CreationResult::Cancelled:
            return WorkOutcome::BackToNewPaths;
        case CreationResult::Failed:
            break;
    }
    return WorkOutcome::Stay;
}

// Opens nothing itself: it shows a phase of one step and completes it at once.
void connecting(const ConversionProgress& progress) {
    progress.begin(QStringLiteral("Connecting to Databases"), 1);
    progress.advance();
}

}  // namespace

WorkOutcome runDatabaseWork(AppContext& ctx, WizardState& state, const QString& newCalls,
                            const QString& newKnowledgeBase, const ConversionProgress& progress) {
    if (state.createNewDatabases) {
        WorkOutcome r = create(ctx, state, newCalls, false, progress);
        if (r == WorkOutcome::Forward)
            r = create(ctx, state, newKnowledgeBase, true, progress);
        return r;
    }
    if (state.callDbIsCurrent) {
        connecting(progress);
    } else {
        // This call creates the new file itself, so no create() comes before it. Failed also
        // covers an export that stopped partway, and the knowledge base is then not begun.
        switch (convertCallData(ctx, state.oldCallPath, state.naturePath, newCalls, progress)) {
            case ConversionResult::Done:
                break;
            case ConversionResult::Cancelled:
                state.creationCancelled = true;
                return WorkOutcome::BackToNewPaths;
            case ConversionResult::Failed:
                return WorkOutcome::Stay;
        }
    }
    if (state.knowledgeDbIsCurrent) {
        connecting(progress);
        return WorkOutcome::Forward;
    }
    // convertKnowledgeBase needs an existing target, so the file is created first. If the user
    // keeps an existing file, this returns before any old entry is copied.
    const WorkOutcome r = create(ctx, state, newKnowledgeBase, true, progress);
    if (r != WorkOutcome::Forward)
        return r;
    // A knowledge base that could not be converted is reported; the page stays
    // rather than announce a completed conversion.
    if (convertKnowledgeBase(ctx, state.oldKnowledgePath, newKnowledgeBase, progress) !=
        ConversionResult::Done)
        return WorkOutcome::Stay;
    return WorkOutcome::Forward;
}

}  // namespace hv
