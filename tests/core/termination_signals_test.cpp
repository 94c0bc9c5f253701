#include "core/termination_signals.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <csignal>
#include <gtest/gtest.h>

TEST(TerminationSignals, SigtermAndSigintArriveOnTheEventLoop) {
    int argc = 1;
    char arg0[] = "t";
    char* argv[] = {arg0, nullptr};
    QCoreApplication app(argc, argv);
    TerminationSignals term;
    ASSERT_TRUE(term.installed());
    QSignalSpy spy(&term, &TerminationSignals::terminationRequested);
    ::raise(SIGTERM); // the process lives on: only a byte is written
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(spy.takeFirst().at(0).toInt(), SIGTERM);
    ::raise(SIGINT);
    ASSERT_TRUE(spy.count() > 0 || spy.wait(5000));
    EXPECT_EQ(spy.takeFirst().at(0).toInt(), SIGINT);
}
