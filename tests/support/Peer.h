#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QtDebug>

#include "TestPrograms.h"

namespace hv::test {

// A second workstation: the helper program tests/support_programs/dbpeer in its
// own process, working on the same database file. hv_dbpeer is the program.
struct Peer {
    QProcess process;
    explicit Peer(const QStringList& args) {
        process.start(hv::test::dbpeerProgram(), args);
        process.waitForStarted();
    }
    // Runs one command to its end; true when it succeeded.
    static bool runs(const QStringList& args) {
        Peer peer(args);
        return peer.finishedWell();
    }
    QByteArray waitFor(const QByteArray& word, int ms = 20000) {
        QByteArray seen;
        QElapsedTimer t;
        t.start();
        while (!seen.contains(word) && t.elapsed() < ms) {
            process.waitForReadyRead(100);
            seen += process.readAllStandardOutput();
            if (process.state() == QProcess::NotRunning) {
                seen += process.readAllStandardOutput();
                break;
            }
        }
        return seen;
    }
    void send(const QByteArray& line) {
        process.write(line + '\n');
        process.waitForBytesWritten();
    }
    bool finishedWell(int ms = 60000) {
        process.closeWriteChannel();
        if (!process.waitForFinished(ms)) {
            process.kill();
            process.waitForFinished();
            return false;
        }
        if (process.exitCode() != 0)
            qWarning() << process.readAllStandardError();
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    ~Peer() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
};

}  // namespace hv::test
