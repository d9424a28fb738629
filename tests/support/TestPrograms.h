#pragma once
#include <QString>

// The programs, libraries and source files the tests run or read. Their paths
// are compiled into TestPrograms.cpp alone, so no test's object depends on
// where the tree was checked out and a clone elsewhere reuses the compiler
// cache.
namespace hv::test {

QString dbpeerProgram();                  // the second workstation (hv_dbpeer)
QString sampleDataProgram();              // helvara9-sampledata
QString juldateLibrary();                 // libjuldate.so as built
QString sqliteExtension();                // the engine extension as built
QString reportFile(const QString& name);  // a file of the source tree's reports folder
QString smtpSinkScript();                 // the loopback mail server
QString pgClusterScript();                // scripts/pg-cluster.sh
QString pgSetupScript();                  // scripts/pg-setup.sh
QString newdbProgram();                   // helvara9-newdb

}  // namespace hv::test
