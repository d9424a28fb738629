#pragma once

#include <QLocale>
#include <QString>

namespace hv::detail {

// The SQL that defines textdate(text) on the server: the file engine's
// textdate() (the date parser of the call screens, giving the stored date
// form, Null for no date) as immutable functions, so an index or a plan may
// rely on them. The month names and the order of numeric dates are those of
// `locale` (and English) when the database gets them, baked into the text.
QStringList serverTextDateSql(const QLocale& locale = {});

}  // namespace hv::detail
