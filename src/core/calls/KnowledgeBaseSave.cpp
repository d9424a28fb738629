/*
 * Puts a copy of a stored call, with its attachments, into the knowledge base. copyToKnowledgeBase
 * first asks wantsKnowledgeBaseCopy, then picks a plain insert for a new call or a replace-or-add
 * for the other sources, and copies the files in the same transaction. Errors end inside the
 * guarded block, so the caller gets a result value and learns of a failure only through it and
 * ctx.errors.
 */
#include "KnowledgeBase.h"
#include "app/AppContext.h"
#include "attachments/Attachments.h"

namespace hv {

void saveKnowledgeBase(Database& kb, const CallForm& form, qint64 callNumber, const QDateTime& now,
                       const QLocale& locale) {
    kb.insert(kKnowledgeBaseTable,
              knowledgeBaseRecord(form, KbCopy::NewCall, callNumber, true, now, locale));
}

void addOrReplaceKnowledgeBase(Database& kb, const CallForm& form, KbCopy source, qint64 callNumber,
                               const QDateTime& now, const QLocale& locale) {
    // Both forms are built before the entry is looked up, so a form value that cannot be stored
    // throws before the table is touched.
    const Record added = knowledgeBaseRecord(form, source, callNumber, true, now, locale);
    const Record replaced = knowledgeBaseRecord(form, source, callNumber, false, now, locale);
    const Where entry{QStringLiteral("RecordID = ?"), {callNumber}};
    kb.transaction([&] {
        if (kb.count(kKnowledgeBaseTable, entry) > 0)
            kb.update(kKnowledgeBaseTable, entry, replaced);
        else
            kb.insert(kKnowledgeBaseTable, added);
    });
}

KbCopyResult copyToKnowledgeBase(AppContext& ctx, const CallForm& form, KbCopy source,
                                 qint64 callNumber) {
    if (!wantsKnowledgeBaseCopy(ctx.ws, ctx.settings[cell::KBPrompt], source, form.closed))
        return KbCopyResult::NotWanted;
    // Indexed by the value of KbCopy, so the order must stay NewCall, Modify, Update.
    static const char* const locators[] = {"AddRec.SaveKnowledgeBase", "ModRec.SaveKnowledgeBase",
                                           "UpdtRec.SaveKnowledgeBase"};
    // Kept so that errors reported after the copy carry the caller's place again.
    const QString outer = ctx.errors.locator();
    const QDateTime now = ctx.clock.now();
    const bool stored = guarded(ctx.errors, locators[int(source)], [&] {
        // The entry and its files as one: a failed copy leaves the old entry whole.
        ctx.db.knowledgeBase.transaction([&] {
            if (source == KbCopy::NewCall)
                saveKnowledgeBase(ctx.db.knowledgeBase, form, callNumber, now);
            else
                addOrReplaceKnowledgeBase(ctx.db.knowledgeBase, form, source, callNumber, now);
            copyAttachmentsToKnowledgeBase(ctx.db.calls, ctx.db.knowledgeBase, callNumber);
        });
    });
    ctx.errors.setLocator(outer);
    return stored ? KbCopyResult::Copied : KbCopyResult::Failed;
}

}  // namespace hv
