#pragma once

#include <QDateTime>
#include <QStringList>

#include "data/Record.h"

namespace hv::test {

// Files of the previous major version, made with our engine.
void makeOld810Calls(const QString& path, const QList<Record>& rows, bool knowledgeBase = false);
void makeOld810Natures(const QString& path, const QStringList& names);

// An old call with every required value set; callers change what they test.
Record old810Call(const QString& division, const QString& branch = QStringLiteral("Main"));

}  // namespace hv::test
