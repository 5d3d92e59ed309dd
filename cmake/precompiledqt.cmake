# SPDX-License-Identifier: GPL-3.0-or-later
# Precompiled Qt headers. Most of a compile here is spent parsing the same Qt headers again for
# every source file; with them precompiled once per build folder, a fresh build takes about a
# third less compiler time. Four headers are made: one for the targets that link QtWidgets
# (windows, the program, most tools and benchmarks), one with QtGui's classes only and one with
# QtCore's only, for the libraries below the windows, which must not see a widget header, and
# one that adds QtTest for the test suites. Each is reused by every target of its kind, which
# works because those targets are compiled with the same options.
#
# A source file still includes what it uses: the clang builds (sanitizers, fuzzing) and
# clang-tidy see no precompiled header and fail on a missing include.
option(KAVELO_PCH "Precompile the Qt headers (GCC builds)" ON)

# The Qt classes that many of the program's sources include, by the Qt module they come from.
set(KAVELO_PCH_CORE_HEADERS
  <QByteArray> <QDateTime> <QDir> <QElapsedTimer> <QFile> <QFileInfo> <QList> <QLocale> <QObject>
  <QPointer> <QRegularExpression> <QString> <QStringList> <QTimer>)
set(KAVELO_PCH_GUI_HEADERS ${KAVELO_PCH_CORE_HEADERS} <QImage> <QPainter> <QPixmap>)
set(KAVELO_PCH_HEADERS ${KAVELO_PCH_GUI_HEADERS}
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

# The Qt modules and kavelo_ libraries that `target` links, directly or through its libraries.
function(kavelo_link_closure target out)
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(direct ${t} LINK_LIBRARIES)
    get_target_property(public ${t} INTERFACE_LINK_LIBRARIES)
    foreach(l IN LISTS direct public)
      if(l MATCHES "^(Qt6::|kavelo_)")
        list(APPEND todo ${l})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# An object library that precompiles `headers` with the Qt module `module`.
function(kavelo_add_pch name module headers)
  add_library(${name} OBJECT ${CMAKE_BINARY_DIR}/pch/empty.cpp)
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_link_libraries(${name} PRIVATE ${module})
  target_precompile_headers(${name} PRIVATE ${headers})
endfunction()

# Gives every C++ target that builds on Qt its precompiled header: the widget one where QtWidgets
# is among what it links, else the QtGui one where QtGui is, else the QtCore one. Called once all
# targets exist.
function(kavelo_precompile_qt_headers)
  if(NOT KAVELO_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/pch/empty.cpp CONTENT "")
  kavelo_add_pch(kavelo_pch Qt6::Widgets "${KAVELO_PCH_HEADERS}")
  kavelo_add_pch(kavelo_gui_pch Qt6::Gui "${KAVELO_PCH_GUI_HEADERS}")
  kavelo_add_pch(kavelo_core_pch Qt6::Core "${KAVELO_PCH_CORE_HEADERS}")

  # Built as kavelo_add_test builds a suite: with QtWidgets and without the folder macros.
  kavelo_add_pch(kavelo_test_pch "Qt6::Test;Qt6::Widgets" "${KAVELO_TEST_PCH_HEADERS}")
  target_compile_options(kavelo_test_pch PRIVATE ${KAVELO_TEST_COMPILE_OPTIONS})

  kavelo_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY)$" OR t MATCHES "^kavelo_([a-z]+_)?pch$")
      continue()
    endif()
    get_target_property(links ${t} LINK_LIBRARIES)
    get_target_property(suite ${t} KAVELO_SUITE)
    if(NOT links MATCHES "Qt6::|kavelo_")
      continue() # no Qt in it (probe-sim)
    endif()
    kavelo_link_closure(${t} closure)
    if(suite)
      target_precompile_headers(${t} REUSE_FROM kavelo_test_pch)
    elseif("Qt6::Widgets" IN_LIST closure)
      target_precompile_headers(${t} REUSE_FROM kavelo_pch)
    elseif("Qt6::Gui" IN_LIST closure)
      target_precompile_headers(${t} REUSE_FROM kavelo_gui_pch)
    else()
      target_precompile_headers(${t} REUSE_FROM kavelo_core_pch)
    endif()
  endforeach()
endfunction()
