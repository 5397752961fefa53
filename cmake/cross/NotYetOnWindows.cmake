# Test cases left out of the Windows run (under Wine), each with the reason
# it cannot run there. Each entry is a gtest filter pattern. Where Windows
# has the same behaviour, a Windows counterpart runs instead: named beside
# the entry.

set(not_yet_on_windows_afx_app_tests
  # Linux paths ("/d/5", "/home/ann/...") and the INI profile file; Windows
  # keeps its profile in the registry. Counterparts: WindowsProfileTest
  # (RecentFilesAreWrittenToTheRegistryKeyWithBackslashes,
  # UnregisterRemovesTheApplicationsKeyAndNothingBesideIt) and
  # WindowsRecentFiles.DriveLettersUncRootsAndCase.
  RecentFileListTest.*
  Forms/Unregister.*
  Table/Abbreviate.*)

set(not_yet_on_windows_afx_core_tests
  # Path bytes taken as UTF-8: on Windows paths are in the ANSI code page,
  # and the case's bytes mean other characters there.
  AfxUiText.PathsAndMemoBytesTakeTheirOwnRoutes
  # Reads the glyphs a list painted: Qt's offscreen platform on Windows has
  # no font database, so no text is drawn.
  ListBoxLongList.ALineWiderThanTheListEndsInDotsInSight)

set(not_yet_on_windows_quillet_shell_tests
  # Screenshots compared as PNG files: Qt's offscreen platform on Windows
  # has no font database, so text would not be drawn as on Linux.
  ShellScreenshotTest.*
  # The INI profile file (Windows: the registry; counterpart
  # WindowsProfileTest.UnregisterRemovesTheApplicationsKeyAndNothingBesideIt).
  ShellCommandLineTest.*
  # On Windows "/p" is a flag, not a path (counterpart
  # WindowsProfileTest.ASlashStartsAFlag).
  Shell/StartUp.*SlashIsAPath*
  # Quillet.exe started as a process of its own, with an earlier profile
  # written as the INI file beforehand and read back afterwards.
  Shell/Program.*
  # Qt's own page setup dialog: Windows shows the system's, which no
  # scripted answer reaches.
  ShellModalTest.PrintSetupsButtonSaysOK)

set(not_yet_on_windows_quillet_view_tests
  # Its folders are named in UTF-8 bytes, which Windows takes in the ANSI
  # code page, and the expected path is spelt with "/".
  FillInDataTest.AMissingSourceIsReportedAndNoDialogShows
  # A folder named in UTF-8: Windows takes narrow paths in the ANSI code page.
  QuilletViewTest.MessagesNamePathsOutsideAsciiAsTheSystemSpellsThem
  # A PNG screenshot: no fonts on the offscreen platform under Windows.
  QuilletViewTest.Screenshot)

# These write memotool's default files at drive C:, which on Windows is the
# real C:\ (no mapping there): on a tester's machine that is the system
# drive, and in the Wine run the prefix's drive C: is shared by the suites
# that run at the same time. Their Linux runs cover the same logic with a
# mapped drive C:.
set(not_yet_on_windows_memotool_tests
  MemoToolProcess.GenerateMakesTheWindowsFilesByteForByte
  MemoToolProcess.GenerateTakesItsFilesWhereTold
  MemoToolProcess.GenerateRefusalsLeaveTheDatabaseAsItWas)
