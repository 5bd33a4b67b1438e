#!/usr/bin/env python3
"""vlmsg render and vlmsg gallery as a shell user runs them: the PNG files they write, read
back pixel by pixel and compared with the colours of the controls' looks, and the messages
and exit statuses of bad usage and of files that cannot be written."""
import json
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_vlmsg import full_disk_available, on_full_disk  # noqa: E402

BUILD = os.environ["VL_BINARY_DIR"]
VLMSG = os.path.join(BUILD, "vlmsg")

# Colours of the looks, as (R, G, B).
BUTTON_FACE = (236, 233, 216)          # &H8000000F, the box's background
BLUE_OUTLINE = (0, 60, 116)
OLIVE_OUTLINE = (55, 98, 6)
DISABLED_OUTLINE = (201, 199, 186)
DISABLED_FACE = (245, 244, 234)
WHITE = (255, 255, 255)
BLUE_LIGHT_ROW_2 = (254, 254, 254)
BLUE_LIGHT_ROW_H3 = (226, 223, 214)
BLUE_LIGHT_ROW_H2 = (214, 208, 197)
BLUE_GRADIENT_BOTTOM = (240, 240, 234)
BLUE_PRESSED_FACE = (224, 224, 215)
SHADOW_ROW_1 = (209, 204, 193)
SHADOW_ROW_2 = (220, 216, 207)
ORANGE_FRAME = (252, 210, 121)
ORANGE_TOP = (255, 240, 207)
ORANGE_BOTTOM = (229, 151, 0)
ORANGE_ADDED_ROW = (248, 178, 48)
BLUE_FRAME = (160, 190, 236)
BLUE_FRAME_TOP = (206, 231, 255)
BLUE_FRAME_BOTTOM = (105, 130, 238)
OLIVE_BLUE_FRAME = (161, 198, 104)
CHECK_FRAME = (24, 82, 132)
CHECK_MARK = (33, 165, 33)
CHECK_DISABLED = (206, 206, 189)
OPTION_GREY_DOT_INNER = (192, 191, 181)
OPTION_GREY_DOT_EDGE = (208, 206, 193)
OPTION_GREY_DOT_CORNER = (226, 223, 208)
TEXT_BORDER = {"blue": (122, 150, 223), "silver": (224, 223, 227), "olive": (212, 214, 186)}

# The pixels of the check mark, (x, y) counted from the glyph's top left.
CHECK_MARK_PIXELS = [(9, 3), (8, 4), (9, 4), (3, 5), (7, 5), (8, 5), (9, 5), (3, 6), (4, 6), (6, 6),
                     (7, 6), (8, 6), (3, 7), (4, 7), (5, 7), (6, 7), (7, 7), (4, 8), (5, 8), (6, 8),
                     (5, 9)]
# Pixels outside both the round option button's disc and its disabled ring, where its
# background shows in every look; and pixels outside the disc that the disabled ring covers.
OPTION_OUTSIDE = [(0, 0), (2, 0), (10, 0), (12, 0), (0, 1), (12, 1), (0, 2), (12, 2), (0, 10), (12, 11),
                  (0, 12), (2, 12), (10, 12), (12, 12)]
OPTION_OUTSIDE_DISC = [(3, 0), (9, 0), (1, 1), (11, 1), (0, 3), (12, 9), (11, 11), (3, 12)]


class Png:
    """An 8-bit RGB or RGBA PNG, decoded with zlib alone."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        if data[:8] != b"\x89PNG\r\n\x1a\n":
            raise ValueError(f"{path} is not a PNG file")
        pos, idat = 8, b""
        while pos < len(data):
            length, kind = struct.unpack(">I4s", data[pos:pos + 8])
            body = data[pos + 8:pos + 8 + length]
            if kind == b"IHDR":
                self.width, self.height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
                if depth != 8 or colour not in (2, 6) or interlace:
                    raise ValueError(f"{path}: depth {depth}, colour type {colour}, interlace {interlace}")
                self.channels = 3 if colour == 2 else 4
            elif kind == b"IDAT":
                idat += body
            pos += 12 + length
        self.rows = self._unfilter(zlib.decompress(idat))

    def _unfilter(self, raw):
        bpp, stride = self.channels, self.width * self.channels
        rows, prev, pos = [], bytearray(stride), 0
        for _ in range(self.height):
            kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
            pos += 1 + stride
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                if kind == 1:
                    line[i] = (line[i] + a) & 0xFF
                elif kind == 2:
                    line[i] = (line[i] + b) & 0xFF
                elif kind == 3:
                    line[i] = (line[i] + (a + b) // 2) & 0xFF
                elif kind == 4:
                    p = a + b - c
                    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                    pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                    line[i] = (line[i] + pred) & 0xFF
            rows.append(line)
            prev = line
        return rows

    def size(self):
        return (self.width, self.height)

    def at(self, x, y):
        i = x * self.channels
        return tuple(self.rows[y][i:i + 3])

    def colours(self):
        return {self.at(x, y) for y in range(self.height) for x in range(self.width)}

    def count(self, colour):
        return sum(1 for y in range(self.height) for x in range(self.width) if self.at(x, y) == colour)


class VlmsgCase(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)
        # A display that is not there and a wish for SDL: the commands draw headless all the same.
        self.env = dict(os.environ, DISPLAY=":4711", VL_BACKEND="sdl",
                        VL_SETTINGS_FILE=os.path.join(self.tmp.name, "settings.ini"))

    def path(self, name):
        return os.path.join(self.tmp.name, name)

    def vlmsg(self, *args):
        return subprocess.run([VLMSG, *args], env=self.env, capture_output=True, text=True, timeout=120)

    def render(self, *args):
        out = self.path("control.png")
        res = self.vlmsg("render", *args, "--out", out)
        self.assertEqual(res.returncode, 0, f"render {' '.join(args)} failed: {res.stderr}")
        return Png(out)

    def assertPixels(self, png, table, what):
        for (x, y), colour in table:
            self.assertEqual(png.at(x, y), colour, f"{what}: pixel ({x}, {y})")


class RenderSizes(VlmsgCase):
    def test_each_control_at_its_own_size(self):
        cases = [
            # A box's button in Tahoma 8.25: "Wiederholen" 60 px + 12, text height 13 + 9.
            (["button"], (72, 22)),
            (["button", "--size", "101x41"], (101, 41)),
            (["button", "--size", "1x1"], (1, 1)),
            (["check"], (13, 13)),
            (["check", "--size", "50x40"], (13, 13)),
            (["option", "--size", "7x30"], (13, 13)),
            (["text"], (100, 17)),
            (["text", "--size", "150x20"], (150, 20)),
        ]
        for args, size in cases:
            with self.subTest(args=args):
                self.assertEqual(self.render(*args).size(), size, f"the picture of {args} has the wrong size")


class RenderButton(VlmsgCase):
    SIZE = ("--size", "101x41")

    def test_blue_normal_face(self):
        png = self.render("button", *self.SIZE)
        self.assertPixels(png, [
            ((50, 0), BLUE_OUTLINE), ((0, 20), BLUE_OUTLINE), ((100, 20), BLUE_OUTLINE), ((50, 40), BLUE_OUTLINE),
            ((1, 1), BLUE_OUTLINE),
            ((0, 0), BUTTON_FACE), ((1, 0), BUTTON_FACE), ((0, 1), BUTTON_FACE), ((100, 40), BUTTON_FACE),
            ((50, 1), WHITE), ((50, 2), BLUE_LIGHT_ROW_2),
            ((1, 37), BLUE_GRADIENT_BOTTOM),
            ((50, 38), BLUE_LIGHT_ROW_H3), ((50, 39), BLUE_LIGHT_ROW_H2),
        ], "blue button, normal look")

    def test_frames_of_the_looks(self):
        cases = [
            (["--look", "hot"], [((1, 20), ORANGE_FRAME), ((2, 20), ORANGE_FRAME), ((50, 1), ORANGE_TOP),
                                 ((50, 39), ORANGE_BOTTOM), ((50, 38), ORANGE_ADDED_ROW)]),
            (["--focus"], [((1, 20), BLUE_FRAME), ((2, 20), BLUE_FRAME), ((50, 1), BLUE_FRAME_TOP),
                           ((50, 39), BLUE_FRAME_BOTTOM)]),
            (["--default"], [((1, 20), BLUE_FRAME), ((50, 1), BLUE_FRAME_TOP)]),
            (["--look", "pressed-away"], [((1, 20), ORANGE_FRAME), ((50, 2), ORANGE_FRAME), ((50, 1), ORANGE_TOP)]),
            (["--scheme", "olive", "--focus"], [((50, 0), OLIVE_OUTLINE), ((1, 20), OLIVE_BLUE_FRAME)]),
            # Outside the three schemes the frames take the blue scheme's colours.
            (["--scheme", "3", "--focus"], [((1, 20), BLUE_FRAME), ((50, 1), BLUE_FRAME_TOP)]),
        ]
        for args, table in cases:
            with self.subTest(args=args):
                self.assertPixels(self.render("button", *self.SIZE, *args), table, f"button {args}")

    def test_pressed_faces(self):
        pressed = [((20, 20), BLUE_PRESSED_FACE), ((50, 1), SHADOW_ROW_1), ((50, 2), SHADOW_ROW_2),
                   ((1, 20), BLUE_PRESSED_FACE)]
        for look in ("pressed", "space"):
            with self.subTest(look=look):
                self.assertPixels(self.render("button", *self.SIZE, "--look", look), pressed,
                                  f"blue button pressed by {look}: sunken face without a frame")

    def test_disabled_face_is_the_same_in_every_scheme(self):
        for scheme in ("blue", "silver", "olive"):
            with self.subTest(scheme=scheme):
                png = self.render("button", *self.SIZE, "--look", "disabled", "--scheme", scheme)
                self.assertPixels(png, [((50, 0), DISABLED_OUTLINE), ((20, 20), DISABLED_FACE),
                                        ((50, 2), DISABLED_FACE)], f"disabled {scheme} button")

    def test_silver_face_has_white_side_columns(self):
        png = self.render("button", *self.SIZE, "--scheme", "silver")
        self.assertPixels(png, [((50, 0), BLUE_OUTLINE), ((1, 20), WHITE), ((99, 20), WHITE)], "silver button")

    def test_corner_pixels_take_the_background_or_the_corner_colour(self):
        cases = [
            (["--back-color", "#123456"], (0x12, 0x34, 0x56)),
            (["--back-color", "&H563412"], (0x12, 0x34, 0x56)),
            (["--back-color", "#123456", "--corner-color", "#FF00FF"], (255, 0, 255)),
            (["--corner-color", "16711935"], (255, 0, 255)),
        ]
        corners = [(0, 0), (1, 0), (0, 1), (99, 0), (100, 0), (100, 1), (0, 39), (0, 40), (1, 40), (100, 40)]
        for args, colour in cases:
            with self.subTest(args=args):
                png = self.render("button", *self.SIZE, *args)
                self.assertPixels(png, [(p, colour) for p in corners], f"corners of a button with {args}")

    def test_caption_in_its_fore_colour(self):
        self.assertEqual(self.render("button", *self.SIZE).count((255, 0, 0)), 0, "no red before asking")
        png = self.render("button", *self.SIZE, "--caption", "Wiederholen", "--fore-color", "#FF0000")
        self.assertGreater(png.count((255, 0, 0)), 20, "the caption is not drawn in the fore colour")

    def test_too_low_button_is_drawn_with_a_warning(self):
        out = self.path("low.png")
        res = self.vlmsg("render", "button", "--size", "40x6", "--out", out)
        self.assertEqual(res.returncode, 0, res.stderr)
        self.assertIn("DrawGradient", res.stderr, "the gradient's failure is not passed on")
        self.assertEqual(res.stderr.count("DrawGradient"), 1, "one fault is reported once")
        png = Png(out)
        self.assertEqual(png.at(20, 0), BLUE_OUTLINE, "the rest of the face is still drawn")


class RenderCheck(VlmsgCase):
    def test_checked_mark_in_each_look(self):
        cases = [
            ("normal", CHECK_FRAME, CHECK_MARK),
            ("hot", CHECK_FRAME, CHECK_MARK),
            ("disabled", CHECK_DISABLED, CHECK_DISABLED),
        ]
        for look, frame, mark in cases:
            with self.subTest(look=look):
                png = self.render("check", "--value", "1", "--look", look)
                self.assertPixels(png, [((0, 0), frame), ((12, 6), frame), ((6, 12), frame)], f"{look} frame")
                self.assertPixels(png, [(p, mark) for p in CHECK_MARK_PIXELS], f"{look} check mark")

    def test_unchecked_shows_no_mark(self):
        png = self.render("check", "--value", "0")
        self.assertNotIn(CHECK_MARK, {png.at(x, y) for x, y in CHECK_MARK_PIXELS}, "an unchecked box shows a mark")

    def test_intermediate_hot_fills_the_mark_area(self):
        png = self.render("check", "--value", "2", "--look", "hot")
        area = [((x, y), CHECK_MARK) for y in range(3, 10) for x in range(3, 10)]
        self.assertPixels(png, area, "the hot intermediate square")

    def test_space_presses_and_a_mouse_press_away_looks_normal(self):
        def pixels(*args):
            png = self.render("check", "--value", "1", *args)
            return [png.at(x, y) for y in range(13) for x in range(13)]
        self.assertEqual(pixels("--look", "space"), pixels("--look", "pressed"), "space bar held: pressed glyph")
        self.assertEqual(pixels("--look", "pressed-away"), pixels(), "mouse held off the box: normal glyph")
        self.assertNotEqual(pixels("--look", "pressed"), pixels(), "pressed and normal glyphs differ")
        self.assertEqual(pixels("--scheme", "olive"), pixels(), "the check box has one look in all schemes")


class RenderOption(VlmsgCase):
    def test_background_around_the_ring(self):
        for look in ("normal", "hot", "pressed", "disabled"):
            for value in ("0", "1"):
                with self.subTest(look=look, value=value):
                    png = self.render("option", "--value", value, "--look", look, "--back-color", "#FF0000")
                    outside = OPTION_OUTSIDE + (OPTION_OUTSIDE_DISC if look != "disabled" else [])
                    self.assertPixels(png, [(p, (255, 0, 0)) for p in outside], f"around the {look} ring")
                    self.assertNotEqual(png.at(6, 0), (255, 0, 0), "the ring's top is drawn")

    def test_default_background_is_the_button_face(self):
        png = self.render("option")
        self.assertPixels(png, [(p, BUTTON_FACE) for p in OPTION_OUTSIDE + OPTION_OUTSIDE_DISC],
                          "the default background")

    def test_inside_of_the_ring(self):
        red = (255, 0, 0)
        enabled = self.render("option", "--back-color", "#FF0000")
        self.assertNotEqual(enabled.at(6, 6), red, "an enabled button has its own interior")
        unset = self.render("option", "--look", "disabled", "--back-color", "#FF0000")
        self.assertPixels(unset, [((6, 6), red), ((3, 3), red), ((9, 6), red)], "inside the disabled ring")
        dot = self.render("option", "--value", "true", "--look", "disabled", "--back-color", "#FF0000")
        self.assertPixels(dot, [((6, 6), OPTION_GREY_DOT_INNER), ((5, 7), OPTION_GREY_DOT_INNER),
                                ((4, 6), OPTION_GREY_DOT_EDGE), ((6, 8), OPTION_GREY_DOT_EDGE),
                                ((4, 4), OPTION_GREY_DOT_CORNER), ((8, 8), OPTION_GREY_DOT_CORNER),
                                ((3, 3), red)], "the grey dot of a disabled set button")


class RenderText(VlmsgCase):
    def test_border_in_the_scheme_colour(self):
        for scheme, colour in TEXT_BORDER.items():
            with self.subTest(scheme=scheme):
                png = self.render("text", "--size", "100x20", "--scheme", scheme)
                self.assertPixels(png, [((0, 0), colour), ((50, 0), colour), ((99, 10), colour),
                                        ((50, 19), colour), ((0, 10), colour), ((99, 19), colour)],
                                  f"{scheme} text field border")

    def test_unknown_scheme_keeps_the_first_border(self):
        png = self.render("text", "--size", "100x20", "--scheme", "5")
        self.assertEqual(png.at(0, 10), TEXT_BORDER["blue"], "a scheme beyond olive keeps the border colour")

    def test_background_in_the_gap_and_text_in_its_colour(self):
        png = self.render("text", "--size", "100x20", "--back-color", "#00FF00", "--value", "WWW",
                          "--fore-color", "#FF0000")
        self.assertPixels(png, [((1, 1), (0, 255, 0)), ((1, 18), (0, 255, 0))], "background beside the text")
        self.assertGreater(png.count((255, 0, 0)), 10, "the text is not drawn in its fore colour")
        self.assertEqual(self.render("text", "--size", "100x20").at(1, 1), WHITE, "default background")


class TextFieldDescenders(VlmsgCase):
    """A field of the default height (Height='0') shows its whole line: the letters inside its
    border are exactly those of the same value in a field tall enough for anything."""

    VALUE = "gjpqy Jürgen"

    def box(self, height, font, scale):
        out = self.path(f"field{height}.png")
        env = dict(self.env, VL_SCALE=str(scale))
        env.pop("DISPLAY", None)
        tag = f"<Obj Text Name='n' Value='{self.VALUE}' Width='150' Height='{height}' Align='0'>"
        res = subprocess.run([VLMSG, "--headless", "--input", "", "--font", font, "--layout", "--text", tag,
                              "--render", out], env=env, capture_output=True, text=True, timeout=120)
        self.assertEqual(res.returncode, 3, res.stderr)  # the empty input leaves the box open
        layout = json.loads(res.stdout)["layout"]
        field = layout["elements"][0]
        edge = (layout["window_width"] - layout["client_width"]) // 2
        caption = layout["window_height"] - layout["client_height"] - edge
        left, top = (edge + field["left"]) * scale, (caption + field["top"]) * scale
        width, height = field["width"] * scale, field["height"] * scale
        png = Png(out)
        self.assertEqual(png.at(left, top + height - 1), TEXT_BORDER["blue"], "the field's bottom border")
        # The letters: every pixel inside the border that is not the field's white.
        ink = [(x - left, y - top) for y in range(top + scale, top + height - scale)
               for x in range(left + scale, left + width - scale) if png.at(x, y) != WHITE]
        return ink, field["height"]

    def test_the_whole_line_shows_at_the_default_height(self):
        for font in ("Tahoma 8.25", "Verdana 9.75", "Verdana 14"):
            for scale in (1, 4):
                with self.subTest(font=font, scale=scale):
                    tall, _ = self.box(60, font, scale)
                    ink, height = self.box(0, font, scale)
                    self.assertGreater(len(tall), 50 * scale * scale, "the tall field shows the value")
                    self.assertEqual(len(ink), len(tall),
                                     f"{font}: a field {height} px high clips ascenders or descenders")
                    self.assertLess(max(y for _, y in ink), (height - 1) * scale, "ink on the bottom border")


class Gallery(VlmsgCase):
    def test_sheet_shows_every_scheme(self):
        out = self.path("gallery.png")
        res = self.vlmsg("gallery", "--out", out)
        self.assertEqual(res.returncode, 0, res.stderr)
        self.assertEqual(res.stderr, "", "the gallery draws without reports")
        png = Png(out)
        self.assertGreaterEqual(png.width, 3 * 72, "three columns of buttons")
        colours = png.colours()
        wanted = {
            "blue and silver outline": BLUE_OUTLINE, "olive outline": OLIVE_OUTLINE,
            "disabled face": DISABLED_FACE, "hover frame": ORANGE_FRAME, "focus frame": BLUE_FRAME,
            "olive focus frame": OLIVE_BLUE_FRAME, "check mark": CHECK_MARK,
            "grey option dot": OPTION_GREY_DOT_INNER, "labels": (0, 0, 0), "the box's background": BUTTON_FACE,
            **{f"{s} text border": c for s, c in TEXT_BORDER.items()},
        }
        for what, colour in wanted.items():
            self.assertIn(colour, colours, f"the gallery lacks the {what}")


def ink_blocks(png, left=0, top=0, right=None, bottom=None):
    """The 2 x 2 blocks (at even coordinates) of the area that hold a dark pixel (text), and how
    many of them are not of one colour: none in a picture enlarged pixel for pixel."""
    right = png.width if right is None else right
    bottom = png.height if bottom is None else bottom
    inked = mixed = 0
    for y in range(top - top % 2, bottom - 1, 2):
        for x in range(left - left % 2, right - 1, 2):
            block = {png.at(x + dx, y + dy) for dy in (0, 1) for dx in (0, 1)}
            if any(sum(c) < 150 for c in block):  # black text, not the blue outline
                inked += 1
                mixed += len(block) > 1
    return inked, mixed


class Scale(VlmsgCase):
    """A picture for a HiDPI screen: the control drawn at the screen's resolution, as large as the
    scale says. (While scales were whole numbers each pixel was enlarged to a square; these
    tests asserted that and now assert the sharp drawing instead.)"""

    def assertScaled(self, small, big, k, what):
        for got, box in ((big.width, small.width), (big.height, small.height)):
            self.assertLessEqual(abs(got - box * k), 1, f"{what}: {big.width}x{big.height} for "
                                 f"{small.width}x{small.height} at {k}")

    def assertSharp(self, png, what, **area):
        inked, mixed = ink_blocks(png, **area)
        self.assertGreater(inked, 20, f"{what}: no text")
        self.assertGreater(mixed, inked / 2, f"{what}: {inked - mixed} of {inked} text blocks are "
                           "uniform, as in a picture enlarged pixel for pixel")

    def test_render_scale_draws_every_control_at_its_size(self):
        for control in ("button", "check", "option", "text"):
            small = self.render(control, "--focus")
            for k in ("1.25", "1.5", "2", "3"):
                self.assertScaled(small, self.render(control, "--focus", "--scale", k), float(k),
                                  f"{control} x{k}")
        for control in ("button", "text"):
            self.assertSharp(self.render(control, "--scale", "2"), f"{control} x2")

    def test_vl_scale_is_the_default_and_scale_overrides_it(self):
        small = self.render("button")
        given = self.render("button", "--scale", "2")
        self.env["VL_SCALE"] = "2"
        by_env = self.render("button")
        self.assertEqual((by_env.width, by_env.height), (given.width, given.height), "VL_SCALE=2")
        self.assertEqual(by_env.rows, given.rows, "VL_SCALE=2 draws as --scale 2 does")
        one = self.render("button", "--scale", "1")
        self.assertEqual(one.rows, small.rows, "--scale 1 under VL_SCALE=2")

    def test_a_box_rendered_with_vl_scale(self):
        env = dict(self.env, VL_BACKEND="headless")
        env.pop("DISPLAY", None)
        pictures = {}
        for scale in ("1", "1.5", "2"):
            out = self.path(f"box{scale}.png")
            res = subprocess.run([VLMSG, "--headless", "--input", "", "--text", "Hallo Welt, wie geht es?",
                                  "--render", out], env=dict(env, VL_SCALE=scale), capture_output=True,
                                 text=True, timeout=120)
            self.assertEqual(res.returncode, 3, res.stderr)  # the empty input leaves the box open
            pictures[scale] = Png(out)
        for scale in ("1.5", "2"):
            self.assertScaled(pictures["1"], pictures[scale], float(scale), f"the box with VL_SCALE={scale}")
        # The title bar's text is left out: the message and the button's caption.
        two = pictures["2"]
        self.assertSharp(two, "the box with VL_SCALE=2", top=two.height // 3)


class Usage(VlmsgCase):
    def test_help(self):
        for command, options in [("render", ["--size", "--scheme", "--look", "--focus", "--default", "--value",
                                             "--caption", "--fore-color", "--back-color", "--corner-color",
                                             "--out"]),
                                 ("gallery", ["--out"])]:
            with self.subTest(command=command):
                res = self.vlmsg(command, "--help")
                self.assertEqual(res.returncode, 0)
                self.assertTrue(res.stdout.startswith(f"Usage: vlmsg {command}"), res.stdout)
                for option in options:
                    self.assertIn(option, res.stdout, f"the help of {command} does not mention {option}")

    def test_bad_usage(self):
        cases = [
            (["render"], "button, check, option or text"),
            (["render", "slider"], "'slider'"),
            (["render", "button"], "--out", False),
            (["render", "button", "check"], "'check'"),
            (["render", "button", "--size", "0x20"], "--size"),
            (["render", "button", "--size", "75"], "--size"),
            (["render", "button", "--size", "5000x20"], "--size"),
            (["render", "button", "--scheme", "pink"], "--scheme"),
            (["render", "button", "--scheme", "40000"], "--scheme"),
            (["render", "button", "--look", "sleepy"], "--look"),
            (["render", "text", "--look", "hot"], "--look"),
            (["render", "button", "--fore-color", "red"], "--fore-color"),
            (["render", "button", "--back-color", "#12345"], "--back-color"),
            (["render", "button", "--corner-color", "&HXYZ"], "--corner-color"),
            (["render", "check", "--value", "3"], "--value"),
            (["render", "option", "--value", "maybe"], "--value"),
            (["render", "button", "--value", "1"], "--value"),
            (["render", "check", "--caption", "Ja"], "--caption"),
            (["render", "option", "--default"], "--default"),
            (["render", "check", "--fore-color", "#000000"], "--fore-color"),
            (["render", "button", "--focus=yes"], "--focus"),
            (["render", "button", "--frobnicate"], "--frobnicate"),
            (["render", "button", "--scale", "5"], "--scale"),
            (["render", "button", "--scale", "0"], "--scale"),
            (["render", "check", "--scale", "1.3"], "--scale"),
            (["render", "check", "--scale", "4.25"], "--scale"),
            (["gallery", "--scale", "zwei"], "--scale"),
            (["gallery"], "--out", False),
            (["gallery", "sheet"], "'sheet'"),
            (["gallery", "--look", "hot"], "--look"),
        ]
        for args, mention, *give_out in cases:
            with self.subTest(args=args):
                out = self.path("never.png")
                res = self.vlmsg(*args, *(["--out", out] if give_out != [False] else []))
                self.assertEqual(res.returncode, 2, f"{args}: {res.stderr}")
                self.assertIn(mention, res.stderr, f"{args}: the message does not say what was wrong")
                self.assertEqual(res.stdout, "", f"{args}: bad usage prints nothing on standard output")
                self.assertFalse(os.path.exists(out), f"{args}: a file was written despite bad usage")

    def test_option_without_its_value(self):
        self.env.update(LC_ALL="C.UTF-8", LANGUAGE="")  # the tool's English lines
        res = self.vlmsg("render", "button", "--out")
        self.assertEqual(res.returncode, 2)
        self.assertIn("--out needs a value", res.stderr)

    def test_file_that_cannot_be_written(self):
        missing = os.path.join(self.tmp.name, "no", "such", "folder", "x.png")
        for args in (["render", "check"], ["gallery"]):
            with self.subTest(args=args, target="missing folder"):
                res = self.vlmsg(*args, "--out", missing)
                self.assertEqual(res.returncode, 1, res.stderr)
                self.assertIn(f"cannot write '{missing}'", res.stderr)
                self.assertFalse(os.path.exists(missing))

    @unittest.skipUnless(full_disk_available(), "no private mount namespace with a tmpfs (needs root)")
    def test_a_full_disk_is_reported_and_leaves_no_file(self):
        disk = self.path("disk")
        os.mkdir(disk)
        listing = '; echo "rc=$?"; ls -A ' + disk
        for args in (["render", "check"], ["gallery"]):
            with self.subTest(args=args):
                target = os.path.join(disk, "x.png")
                res = on_full_disk(disk, ["sh", "-c", '"$@"' + listing, "sh", VLMSG, *args, "--out", target],
                                   env=self.env)
                err = res.stderr.decode()
                self.assertIn(f"cannot write '{target}'", err)
                self.assertEqual(res.stdout.decode().split(), ["rc=1", "filler"],
                                 "the failure was not reported, or a part of the picture was left")


if __name__ == "__main__":
    unittest.main()
