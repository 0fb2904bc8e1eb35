/*
 * Pins down how the trace file is named, deleted, appended to and given up on, using a fake file
 * system with injected faults. WriteTrace opens the file for each text and appends a line; a
 * failed open is retried after a sleep, while a failed write just loses that text. Once the
 * retries run out, Enabled turns false and later calls do nothing. DeleteTraceFile is called
 * before the first write when an earlier run's text must not remain.
 */
#include "setup/trace_file.h"

#include <gtest/gtest.h>

#include "fakes.h"

namespace hx::setup {
namespace {

constexpr const char* kTrace = "C:\\Setup\\log_setup.exe.txt";

TEST(TraceFile, LivesBesideTheProgramAndIsNamedAfterIt) {
  EXPECT_EQ(TraceFile::TraceFileName("C:\\Setup\\setup.exe"), kTrace);
  EXPECT_EQ(TraceFile::TraceFileName("D:\\CD Root\\Install.EXE"), "D:\\CD Root\\log_Install.EXE.txt");
}

TEST(TraceFile, AppendsEachTextWithCRLFAndNothingElse) {
  fakes::FakePlatform fake;
  fake.files.addFolder("C:\\Setup");
  TraceFile trace(fake.files, fake.system, kTrace);
  trace.WriteTrace("a");
  trace.WriteTrace("b");
  EXPECT_EQ(fake.files.contents(kTrace), "a\r\nb\r\n");
}

// A link another user left under the trace's name is removed, never
// written through.
TEST(TraceFile, ALinkUnderItsNameIsReplacedByAFileOfItsOwn) {
  fakes::FakePlatform fake;
  fake.files.addFileLink(kTrace);
  TraceFile trace(fake.files, fake.system, kTrace);
  trace.WriteTrace("a");
  EXPECT_FALSE(fake.files.isLink(kTrace));
  EXPECT_EQ(fake.files.contents(kTrace), "a\r\n");
}

TEST(TraceFile, AnEarlierRunsTraceIsDeletedAtStart) {
  fakes::FakePlatform fake;
  fake.files.addFile(kTrace, "old\r\n");
  TraceFile trace(fake.files, fake.system, kTrace);
  trace.DeleteTraceFile();
  EXPECT_FALSE(fake.files.fileExists(kTrace));
  trace.WriteTrace("new");
  EXPECT_EQ(fake.files.contents(kTrace), "new\r\n");
}

TEST(TraceFile, ATraceThatCannotBeDeletedIsAppendedTo) {
  fakes::FakePlatform fake;
  fake.files.addFile(kTrace, "old\r\n");
  // Read-only makes the deletion fail without an exception. The flag is cleared again before the
  // write, so the old text is still there to be appended to.
  fake.files.setReadOnly(kTrace, true);
  TraceFile trace(fake.files, fake.system, kTrace);
  trace.DeleteTraceFile();
  fake.files.setReadOnly(kTrace, false);
  trace.WriteTrace("new");
  EXPECT_EQ(fake.files.contents(kTrace), "old\r\nnew\r\n");
}

TEST(TraceFile, RetriesWhileAnotherWriterHoldsTheFile) {
  fakes::FakePlatform fake;
  fake.files.addFile(kTrace, "x\r\n");
  TraceFile trace(fake.files, fake.system, kTrace);
  // The first two opens fail and the third succeeds, which gives exactly two sleeps and leaves
  // tracing enabled.
  fake.files.faults.failOnCall("open", 1);
  fake.files.faults.failOnCall("open", 2);
  trace.WriteTrace("y");
  EXPECT_EQ(fake.files.contents(kTrace), "x\r\ny\r\n");
  EXPECT_EQ(fake.system.sleeps, 2);
  EXPECT_TRUE(trace.Enabled());
}

TEST(TraceFile, GivesUpAfterAboutASecondAndStopsTracing) {
  fakes::FakePlatform fake;
  fake.files.addFolder("C:\\Setup");
  TraceFile trace(fake.files, fake.system, kTrace);
  fake.files.faults.failAlways("open", "log_setup");
  trace.WriteTrace("lost");
  EXPECT_FALSE(trace.Enabled());
  // Fifty attempts within 900 to 1000 ms of sleep mean a wait of about 20 ms between them. The
  // bounds leave room for whether a sleep follows the last attempt.
  EXPECT_EQ(fake.files.faults.calls("open"), 50);
  EXPECT_LE(fake.system.sleptMs, 1000u);
  EXPECT_GE(fake.system.sleptMs, 900u);
  trace.WriteTrace("also lost");
  EXPECT_EQ(fake.files.faults.calls("open"), 50) << "no further attempts";
}

TEST(TraceFile, AFailedWriteIsDropped) {
  fakes::FakePlatform fake;
  fake.files.addFolder("C:\\Setup");
  TraceFile trace(fake.files, fake.system, kTrace);
  // Only the first write fails. The second text arrives, which shows that a failed write, unlike
  // exhausted opens, does not switch tracing off.
  fake.files.faults.failOnCall("write", 1);
  EXPECT_NO_THROW(trace.WriteTrace("dropped"));
  trace.WriteTrace("kept");
  EXPECT_EQ(fake.files.contents(kTrace), "kept\r\n");
}

}  // namespace
}  // namespace hx::setup
