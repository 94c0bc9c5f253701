#include "core/termination_signals.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <csignal>
#include <cstdlib>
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

namespace {
// Two signals before the event loop could handle the first one.
[[noreturn]] void raiseTwiceUnhandled() {
    int argc = 1;
    char arg0[] = "t";
    char* argv[] = {arg0, nullptr};
    QCoreApplication app(argc, argv);
    TerminationSignals term;
    ::raise(SIGTERM); // queued for the event loop, which never runs here
    ::raise(SIGTERM);
    std::exit(0);
}
} // namespace

TEST(TerminationSignalsDeathTest, ASecondSignalBeforeTheFirstWasHandledEndsTheProcess) {
    EXPECT_EXIT(raiseTwiceUnhandled(), ::testing::KilledBySignal(SIGTERM), "");
}
