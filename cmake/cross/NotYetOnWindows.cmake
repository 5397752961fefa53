# Test cases that still check Linux-only facts (an INI profile file, paths
# with "/", POSIX permissions, PNG screenshots
# under Wine, paths spelt in UTF-8, Qt's own page setup dialog, which Windows
# replaces with the system's) and so are left out of the Windows run for now. Their Windows
# counterparts that exist: WindowsProfileTest (registry, flags, recent files
# with "\"), WindowsSaveTest, DefshiftWindowsProcess. Each entry is a
# gtest filter pattern; shorten this list as cases are ported.
set(not_yet_on_windows_afx_app_tests
  ShellCommandTest.APathOpensTheDocument
  ShellCommandTest.TheExitStepWritesTheProfileOfANormalRun
  EntryPointTest.PrintFlagPrintsAndEndsWithoutAWindow
  RecentFileListTest.*
  FileCommandTest.*
  Forms/Unregister.*
  Table/Abbreviate.*)
set(not_yet_on_windows_afx_core_tests
  AfxUiText.PathsAndMemoBytesTakeTheirOwnRoutes)
set(not_yet_on_windows_quillet_shell_tests
  ShellScreenshotTest.*
  ShellCommandLineTest.*
  ShellFileTest.AFifthOpenedFileDropsTheOldestAndTheListOutlivesTheRun
  ShellFileTest.ARecentFileThatCannotBeOpenedIsReportedAndDropped
  Shell/StartUp.*SlashIsAPath*
  Shell/Program.*
  Shell/SaveAs.*
  ShellModalTest.PrintSetupsButtonSaysOK)
set(not_yet_on_windows_quillet_view_tests
  FillInDataTest.ALogThatCannotBeCreatedIsReported
  FillInDataTest.AMissingSourceIsReportedAndNoDialogShows
  QuilletViewTest.MessagesNamePathsOutsideAsciiAsTheSystemSpellsThem
  QuilletViewTest.Screenshot)
set(not_yet_on_windows_memo_generator_tests
  GeneratorRunTest.UnreadableSourceIsReported)
# These write memotool's default files at drive C:, which on Windows is the
# real C:\ (no mapping there): on a tester's machine that is the system
# drive, and in the Wine run the prefix's drive C: is shared by the suites
# that run at the same time. Their Linux runs cover the same logic with a
# mapped drive C:.
set(not_yet_on_windows_memotool_tests
  MemoToolProcess.GenerateMakesTheWindowsFilesByteForByte
  MemoToolProcess.GenerateTakesItsFilesWhereTold
  MemoToolProcess.GenerateRefusalsLeaveTheDatabaseAsItWas)
