#pragma once

#include <QDate>
#include <QString>

#include "data/Database.h"
#include "data/Record.h"

namespace hv::test {

// A call row with every required column filled; add or override the rest.
inline Record callRow(const QString& caller, const QString& problem = QStringLiteral("Paper jam"),
                      const QDate& opened = QDate(2026, 12, 16)) {
    return {{QStringLiteral("Priority"), 1},
            {QStringLiteral("Caller"), caller},
            {QStringLiteral("ReceivedBy"), QStringLiteral("Ann Archer")},
            {QStringLiteral("NatureCall"), QStringLiteral("Hardware")},
            {QStringLiteral("TopLevel"), QStringLiteral("Head Office")},
            {QStringLiteral("ReceivedTime"), QTime(9, 30)},
            {QStringLiteral("ReceivedDate"), opened},
            {QStringLiteral("Problem"), problem}};
}

// Empty call and knowledge-base files with their tables, made through the
// engine layer only (on the server engine, server databases: see
// test::databaseLocation).
Database makeCallDatabase(const QString& path);
Database makeKnowledgeBase(const QString& path);

}  // namespace hv::test
