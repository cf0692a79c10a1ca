#!/usr/bin/env python3
"""Plants layer violations in a copy of the source tree and expects the checker to refuse each.

Usage: test_check_layers.py <source root> <architecture.md>
"""

import os
import re
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

SRC, DOC = None, None


class PlantedViolations(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.src = os.path.join(self.dir.name, "src")
        self.doc = os.path.join(self.dir.name, "architecture.md")
        shutil.copytree(SRC, self.src, ignore=shutil.ignore_patterns("*.inc", "*.qrc"))
        shutil.copy(DOC, self.doc)

    def tearDown(self):
        self.dir.cleanup()

    def fresh_copy(self):
        self.tearDown()
        self.setUp()

    def problems(self):
        return check_layers.check(self.src, self.doc, {"QWidget"})

    def edit(self, rel, change):
        path = os.path.join(self.src, rel)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        changed = change(text)
        self.assertNotEqual(changed, text, f"nothing planted in {rel}")
        with open(path, "w", encoding="utf-8") as f:
            f.write(changed)

    def include(self, rel, header):
        self.edit(rel, lambda text: f'#include "{header}"\n' + text)

    def add_dep(self, folder, module, dep):
        self.edit(f"{folder}/CMakeLists.txt", lambda text: re.sub(
            rf"(hzvtxl_module\(\s*{module}\b.*?DEPS)", rf"\1 {dep}", text, count=1, flags=re.S))

    def edit_doc(self, change):
        with open(self.doc, encoding="utf-8") as f:
            text = f.read()
        changed = change(text)
        self.assertNotEqual(changed, text)
        with open(self.doc, "w", encoding="utf-8") as f:
            f.write(changed)

    def assertRefused(self, *fragments):
        problems = self.problems()
        for fragment in fragments:
            self.assertTrue(any(fragment in p for p in problems),
                            f"no problem mentions {fragment!r}: {problems}")

    def test_the_copy_itself_passes(self):
        self.assertEqual(self.problems(), [])

    def test_include_from_the_skin_into_the_main_window(self):
        self.include("skin/SkinPainter.cpp", "mainwindow/MainWindow.h")
        self.assertRefused("skin/SkinPainter.cpp: #include \"mainwindow/MainWindow.h\": "
                           "gui_skin does not depend on gui_mainwindow")

    def test_dependency_up_the_ranks_with_its_include(self):
        # Declaring the dependency does not make it right: gui_skin sits below gui_mainwindow.
        self.add_dep("skin", "gui_skin", "gui_mainwindow")
        self.include("skin/SkinPainter.cpp", "mainwindow/MainWindow.h")
        self.assertRefused("gui_skin: depends on gui_mainwindow, which is not ranked below it",
                           "cycle between modules: gui_mainwindow -> gui_skin -> gui_mainwindow")

    def test_every_include_spelling_of_a_header_under_src(self):
        # src/ is on every include path, so each of these reaches mainwindow/MainWindow.h.
        for spelling in ("<mainwindow/MainWindow.h>", '"../mainwindow/MainWindow.h"',
                         '"./../mainwindow//MainWindow.h"',
                         "<mainwindow/../mainwindow/MainWindow.h>"):
            with self.subTest(spelling=spelling):
                self.fresh_copy()
                self.edit("skin/SkinPainter.cpp",
                          lambda text, s=spelling: f"#include {s}\n" + text)
                self.assertRefused(f"skin/SkinPainter.cpp: #include {spelling}: "
                                   "gui_skin does not depend on gui_mainwindow")

    def test_header_beside_the_file_without_its_folder(self):
        # Quoted and bare, the compiler looks beside the including file first.
        self.include("sync/DavClient.cpp", "SyncFlows.h")
        self.assertRefused('sync/DavClient.cpp: #include "SyncFlows.h": '
                           "core_sync does not depend on gui_sync")

    def test_module_sources_outside_its_folder(self):
        # Each case lists a source of another folder in a module, one way or another.
        cases = {
            "parent path": ("maintenance", "gui_maintenance", "../mainwindow/SkinPanel.cpp",
                            "gui_maintenance lists ../mainwindow/SkinPanel.cpp, which is not "
                            "in its folder maintenance/"),
            "project path": ("maintenance", "gui_maintenance",
                             "${PROJECT_SOURCE_DIR}/src/mainwindow/SkinPanel.cpp",
                             "which is not in its folder maintenance/"),
            "absolute path": ("help", "gui_help", "/tmp/Elsewhere.cpp",
                              "gui_help lists /tmp/Elsewhere.cpp"),
            "two modules": ("sync", "core_sync", "SyncFlows.cpp",
                            "sync/SyncFlows.cpp: listed by both"),
        }
        for label, (folder, module, source, message) in cases.items():
            with self.subTest(label):
                self.fresh_copy()
                self.edit(f"{folder}/CMakeLists.txt", lambda text, m=module, s=source: re.sub(
                    rf"(hzvtxl_module\(\s*{m}\b.*?SOURCES)", rf"\1 {s}", text, count=1,
                    flags=re.S))
                self.assertRefused(message)

    def test_sources_added_past_the_module_call(self):
        self.edit("maintenance/CMakeLists.txt",
                  lambda text: text + "\ntarget_sources(gui_maintenance PRIVATE Extra.cpp)\n")
        self.assertRefused("target_sources() adds to gui_maintenance")

    def test_cycle_between_two_gui_modules(self):
        self.add_dep("maintenance", "gui_maintenance", "gui_help")
        self.add_dep("help", "gui_help", "gui_maintenance")
        self.assertRefused("gui_maintenance: depends on gui_help",
                           "cycle between modules: gui_help -> gui_maintenance -> gui_help")

    def test_cycle_through_includes_alone(self):
        # Two modules of one folder that include each other: the core one reaches its GUI twin.
        self.include("sync/DavClient.cpp", "sync/SyncFlows.h")
        self.assertRefused("core_sync does not depend on gui_sync",
                           "cycle between modules: core_sync -> gui_sync -> core_sync")

    def test_widgets_header_in_a_core_module(self):
        self.edit("base/Gbk.cpp", lambda text: "#include <QWidget>\n" + text)
        self.assertRefused("base/Gbk.cpp: #include <QWidget>: Qt Widgets header in CORE module")

    def test_core_module_on_a_gui_module(self):
        self.add_dep("data", "core_data", "gui_toolkit")
        self.assertRefused("core_data: CORE module depends on GUI module gui_toolkit")

    def test_module_without_a_rank(self):
        self.edit("help/CMakeLists.txt",
                  lambda text: text + "\nhzvtxl_module(gui_extra GUI SOURCES Extra.cpp "
                                      "DEPS gui_toolkit)\n")
        self.assertRefused("gui_extra: not ranked")

    def test_table_and_cmake_disagree_on_deps(self):
        self.add_dep("skin", "gui_skin", "core_base")
        self.assertRefused("the DEPS of gui_skin are")

    def test_row_for_a_module_that_is_not_built(self):
        self.edit_doc(lambda text: text.replace(
            "\n| `core_base` |", "\n| `core_gone` | `base/` | nothing | — |\n| `core_base` |"))
        self.assertRefused("ranks core_gone, which CMake does not build")


if __name__ == "__main__":
    SRC, DOC = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=1)
