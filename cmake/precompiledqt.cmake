# SPDX-License-Identifier: GPL-3.0-or-later
# Precompiled Qt headers. Most of a compile here is spent parsing the same Qt headers again for
# every source file; with them precompiled once per build folder, a fresh build takes about a
# third less compiler time. Two headers are made: one for the program, tools and benchmarks,
# and one that adds QtTest for the test suites. Each is reused by every target of its kind,
# which works because those targets are compiled with the same options.
#
# A source file still includes what it uses: the clang builds (sanitizers, fuzzing) and
# clang-tidy see no precompiled header and fail on a missing include.
option(KAVELO_PCH "Precompile the Qt headers (GCC builds)" ON)

# The Qt classes that many of the program's sources include.
set(KAVELO_PCH_HEADERS
  <QByteArray> <QDateTime> <QDir> <QElapsedTimer> <QFile> <QFileInfo> <QList> <QLocale> <QObject>
  <QPointer> <QRegularExpression> <QString> <QStringList> <QTimer>
  <QImage> <QPainter> <QPixmap>
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QLabel> <QLineEdit> <QListWidget> <QMdiArea>
  <QMdiSubWindow> <QMessageBox> <QPlainTextEdit> <QPushButton> <QToolButton> <QWidget>)
# What the test suites include on top.
set(KAVELO_TEST_PCH_HEADERS ${KAVELO_PCH_HEADERS} <QProcess> <QSignalSpy> <QTemporaryDir> <QTest>)
# How every suite is compiled (kavelo_add_test), and so its precompiled header:
# - QtTest's headers test two macros that Qt sets to each suite's own folders; they serve only
#   QFINDTESTDATA, which no suite uses (the suites find their files through KAVELO_TEST_DATA).
#   Without them every suite compiles QtTest alike and can share one precompiled header.
# - A suite's own code waits on the program rather than computing, and most of its compile
#   time went into optimising QtTest's templates: it is optimised for debugging only. The
#   program's code it tests is built as the build type says.
set(KAVELO_TEST_COMPILE_OPTIONS -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR
  $<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:-Og>)

# Every target defined below `dir`.
function(kavelo_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    kavelo_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Gives every C++ target that builds on Qt its precompiled header. Called once all targets exist.
function(kavelo_precompile_qt_headers)
  if(NOT KAVELO_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  set(empty ${CMAKE_BINARY_DIR}/pch/empty.cpp)
  file(CONFIGURE OUTPUT ${empty} CONTENT "")

  add_library(kavelo_pch OBJECT ${empty})
  set_target_properties(kavelo_pch PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_link_libraries(kavelo_pch PRIVATE Qt6::Widgets)
  target_precompile_headers(kavelo_pch PRIVATE ${KAVELO_PCH_HEADERS})

  # Built as kavelo_add_test builds a suite: with QtWidgets and without the folder macros.
  add_library(kavelo_test_pch OBJECT ${empty})
  set_target_properties(kavelo_test_pch PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_link_libraries(kavelo_test_pch PRIVATE Qt6::Test Qt6::Widgets)
  target_compile_options(kavelo_test_pch PRIVATE ${KAVELO_TEST_COMPILE_OPTIONS})
  target_precompile_headers(kavelo_test_pch PRIVATE ${KAVELO_TEST_PCH_HEADERS})

  kavelo_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY)$" OR t MATCHES "^kavelo_(test_)?pch$")
      continue()
    endif()
    get_target_property(links ${t} LINK_LIBRARIES)
    get_target_property(suite ${t} KAVELO_SUITE)
    if(NOT links MATCHES "Qt6::|kavelo_")
      continue() # no Qt in it (probe-sim)
    endif()
    if(suite)
      target_precompile_headers(${t} REUSE_FROM kavelo_test_pch)
    else()
      target_precompile_headers(${t} REUSE_FROM kavelo_pch)
    endif()
  endforeach()
endfunction()
