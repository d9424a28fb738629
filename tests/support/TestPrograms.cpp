/*
 * Turns paths handed to the compiler as HV_ macros into strings. Each macro must expand to a
 * quoted literal, because QStringLiteral accepts nothing else and reportFile() relies on adjacent
 * literals joining to add the slash.
 */
#include "TestPrograms.h"

namespace hv::test {

QString dbpeerProgram() {
    return QStringLiteral(HV_DBPEER);
}
QString sampleDataProgram() {
    return QStringLiteral(HV_SAMPLEDATA);
}
QString juldateLibrary() {
    return QStringLiteral(HV_JULDATE);
}
QString sqliteExtension() {
    return QStringLiteral(HV_SQLITE_EXT);
}
QString reportFile(const QString& name) {
    return QStringLiteral(HV_REPORTS "/") + name;
}
QString smtpSinkScript() {
    return QStringLiteral(HV_SMTP_SINK);
}
QString pgClusterScript() {
    return QStringLiteral(HV_PG_CLUSTER);
}
QString pgSetupScript() {
    return QStringLiteral(HV_PG_SETUP);
}
QString newdbProgram() {
    return QStringLiteral(HV_NEWDB);
}

}  // namespace hv::test
