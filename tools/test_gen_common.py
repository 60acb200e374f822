#!/usr/bin/env python3
"""Checks of the screen helpers in gen_common.py: the house-rule check and the text tables."""
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_common as g  # noqa: E402


def canvas(*children):
    return g.obj("Canvas", [{"type": "Canvas"}, g.stretch()], children)


class HouseRules(unittest.TestCase):
    def test_cases(self):
        # (widget, faults expected at 1280 wide, at 1560 wide)
        cases = [
            (g.button("Ok", g.MC, (0, 0), (300, 96), "OK", 30, "OnBtnOk"), 0, 0),
            (g.button("Thin", g.MC, (0, 0), (300, 90), "OK", 30, "OnBtnOk"), 1, 1),
            # A button without a handler (a dialog's dim) has no size rule.
            (g.obj("Dim", [g.rect(g.MC, (0, 0), (40, 40)), g.image(g.DIM), {"type": "Button"}]), 0, 0),
            # 20 from the left edge: inside 4 % of both widths.
            (g.label("Edge", g.ML, (20, 0), (200, 40), "x", 24, pivot=(0, 0.5)), 1, 1),
            # 60 from the right edge: clear of 4 % at 1280 (51.2) but not at 1560 (62.4).
            (g.label("Right", g.MR, (-60, 0), (200, 40), "x", 24, pivot=(1, 0.5)), 0, 1),
            # Full-screen backgrounds are exempt.
            (g.obj("Back", [g.stretch(), g.image(g.PANEL), g.text("", 20)]), 0, 0),
        ]
        for widget, at1280, at1560 in cases:
            with self.subTest(widget["name"]):
                self.assertEqual(len(g.check_layout(canvas(widget), widths=(1280,))), at1280)
                self.assertEqual(len(g.check_layout(canvas(widget), widths=(1560,))), at1560)

    def test_nested_boxes_place_children_inside_their_parent(self):
        # A button at the panel's left edge is at the screen's left edge when the panel is.
        inner = g.button("B", g.ML, (0, 0), (120, 120), "B", 30, "OnBtnB", pivot=(0, 0.5))
        ok = g.panel("P", g.MC, (0, 0), (600, 400), [inner])
        self.assertEqual(g.check_layout(canvas(ok)), [])
        edge = g.panel("P", g.ML, (0, 0), (600, 400), [inner], pivot=(0, 0.5))
        self.assertTrue(any(f.startswith("/Canvas/P/B:") for f in g.check_layout(canvas(edge))))


class Texts(unittest.TestCase):
    def table(self, content):
        d = tempfile.mkdtemp()
        os.makedirs(os.path.join(d, "text"))
        with open(os.path.join(d, "text", "s.json"), "w", encoding="utf-8") as f:
            json.dump(content, f)
        return d

    def test_both_languages_are_required_and_unknown_keys_fail(self):
        here = g.__file__
        try:
            g.__file__ = os.path.join(self.table({"ok": {"en": "Buy", "ru": "Купить"}}), "gen_common.py")
            t = g.TextTable("s")
            self.assertEqual(t("ok"), "Buy")
            self.assertEqual(t("ok").ru, "Купить")
            self.assertEqual(t("ok", "ru"), "Купить")
            with self.assertRaises(KeyError):
                t("missing")
            g.__file__ = os.path.join(self.table({"half": {"en": "Buy"}}), "gen_common.py")
            with self.assertRaises(ValueError):
                g.TextTable("s")
        finally:
            g.__file__ = here


class Pairs(unittest.TestCase):
    def test_a_table_text_becomes_a_pair_and_a_plain_one_stays(self):
        word = g.Localised("Buy", "Купить", "buy")
        b = g.button("BtnBuy", g.MC, (0, 0), (300, 96), word, 30, "OnBtnBuy")
        caption = b["children"][0]
        self.assertEqual(caption["name"], "Caption")
        types = [c["type"] for c in caption["components"]]
        self.assertEqual(types, ["RectTransform", "Localization"])
        self.assertEqual(caption["components"][1], {"type": "Localization", "en": "./En", "ru": "./Ru"})
        en, ru = caption["children"]
        self.assertEqual((en["name"], en["components"][1]["text"]), ("En", "Buy"))
        self.assertEqual((ru["name"], ru["components"][1]["text"], ru["active"]), ("Ru", "Купить", False))
        self.assertEqual(en["components"][1]["fontSize"], 30)
        # Numbers and other texts a screen's code fills in are plain labels.
        plain = g.label("Price", g.MC, (0, 0), (200, 40), "12 500", 30)
        self.assertEqual([c["type"] for c in plain["components"]], ["RectTransform", "Text"])
        self.assertNotIn("children", plain)

    def test_a_pair_near_an_edge_is_still_a_fault(self):
        near = g.label("Edge", g.ML, (20, 0), (200, 40), g.Localised("Hi", "Привет", "hi"), 24, pivot=(0, 0.5))
        self.assertEqual(len(g.check_layout(canvas(near), widths=(1280,))), 1)


if __name__ == "__main__":
    unittest.main()
