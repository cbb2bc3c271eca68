# Run by ctest after the suites are listed (tests/CMakeLists.txt adds it to the tests' folder): the
# seconds the slowest tests take on an idle machine, so that a run without timings of its own (a
# clean clone, CI) starts them first. Started last, a 40-second test holds the end of a 2-core run
# for 40 seconds while the other core has nothing left to do. A name that is not a test of this
# build (an executable not built, a renamed suite) is passed over.
#
# A suite that comes to take more than about five seconds goes here, with its time.
foreach(entry IN ITEMS
    DebianPackageTest=40
    DisplayPageViewTest=21
    LateTrayOnXvfb=17
    InterfaceOutsideServices=17
    MainWindowDefaultSizeFitTest=16
    DebianFonts.MainWindowDefaultSizeFitTest=15
    NestedMutterTest=12
    Release=12
    SingleInstanceUnderXvfb=10
    SupportScreenshotsTest=9
    PlatformServiceNames=8
    DebianFonts.SupportScreenshotsTest=8
    DisplayStoreOnSimulatedWorldTest=8
    DisplayConfigCLI=8
    VCPDumpCardTest=8
    MenuPanelViewTest=6
    SettingsViewScreenshotsTest=6)
  string(REPLACE "=" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 seconds)
  set_tests_properties("${name}" PROPERTIES COST ${seconds})
endforeach()
