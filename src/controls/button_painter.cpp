// The push button's painter. A repaint clears the surface, paints the face of the scheme,
// sets the corner pixels, draws caption and picture, the frame and finally the outline.
#include "controls/button_painter.h"

#include <cmath>

#include "controls/gradient.h"
#include "services/error_trap.h"

namespace vl {

namespace {

constexpr std::string_view kObject = "ctlButton";
constexpr Color kWhite = 0xFFFFFF;           // (255,255,255)
constexpr Color kInvalidColor = 0xFFFFFFFF;  // what GetPixel answers outside the surface
constexpr int kOutlineRound = 5;             // the corner ellipse of every rounded outline
constexpr int kContentLeft = 3;              // caption and picture begin three pixels in
constexpr int kCaptionInset = 3;  // the caption keeps three pixels from the right and bottom
constexpr unsigned kMeasureFlags = DT_CALCRECT | DT_WORDBREAK;  // &H410
constexpr unsigned kDrawFlags = DT_CENTER | DT_WORDBREAK;       // 17

// A row of the face: y counted from the top, or from the bottom (H + y) when negative.
struct FaceRow {
  int y;
  Color colour;
};
int row_y(const FaceRow& row, int h) { return row.y < 0 ? h + row.y : row.y; }

// The palette of the raised faces of the blue and the olive scheme.
struct RaisedFace {
  Color pressed_face;
  Color normal_face;
  FaceRow shadow_rows[4];
  FaceRow light_rows[8];  // drawn in this order
  int gradient_top;       // the gradient covers rows gradient_top to H - gradient_bottom - 1
  int gradient_bottom;
  Color gradient_bottom_colour;
  Color gradient_top_colour;
  Color outline;
};

constexpr RaisedFace kBlueFace = {
    0xD7E0E0,          // pressed face (224,224,215)
    0xEEF3F3,          // normal face (243,243,238)
    {{1, 0xC1CCD1},    // (209,204,193)
     {2, 0xCFD8DC},    // (220,216,207)
     {-3, 0xE3E9EA},   // (234,233,227)
     {-2, 0xEEF1F2}},  // (242,241,238)
    {{1, 0xFFFFFF},    // (255,255,255)
     {2, 0xFEFEFE},    // (254,254,254)
     {3, 0xFBFCFC},    // (252,252,251)
     {4, 0xF9FAFA},    // (250,250,249)
     {5, 0xF6F8F8},    // (248,248,246)
     {-2, 0xC5D0D6},   // (214,208,197)
     {-3, 0xD6DFE2},   // (226,223,214)
     {-4, 0xE6EBEC}},  // (236,235,230)
    3,
    3,
    0xEAF0F0,  // gradient bottom (240,240,234)
    0xFBFCFC,  // gradient top (252,252,251)
    kButtonOutline[cXPBlue],
};

constexpr RaisedFace kOliveFace = {
    0xCCE3EC,          // pressed face (236,227,204)
    0xE5F6F9,          // normal face (249,246,229)
    {{1, 0xC1CCD1},    // (209,204,193)
     {2, 0xCFD8DC},    // (220,216,207)
     {-3, 0xE3E9EA},   // (234,233,227)
     {-2, 0xEEF1F2}},  // (242,241,238)
    {{1, 0xF6FFFF},    // (255,255,246)
     {2, 0xF5FEFE},    // (254,254,245)
     {3, 0xF2FEFC},    // (252,254,242)
     {4, 0xEFFDFE},    // (254,253,239)
     {5, 0xEFFDFC},    // (252,253,239)
     {-2, 0xB8D1E3},   // (227,209,184)
     {-3, 0xDBEEF3},   // (243,238,219)
     {-4, 0xC9E1EC}},  // (236,225,201)
    5,
    4,
    0xDBEEF3,  // gradient bottom (243,238,219)
    0xF2FFFE,  // gradient top (254,255,242)
    kButtonOutline[cXPOlive],
};

// The silver scheme has no face colour: gradients cover the surface.
struct SilverFace {
  int pressed_split;           // the pressed face changes gradient H - pressed_split rows down
  Color pressed_upper_bottom;  // (229,230,239)
  Color pressed_upper_top;     // (198,197,215)
  Color pressed_lower_bottom;  // (255,255,255)
  Color pressed_lower_top;     // (238,239,246)
  Color raised_bottom;         // (229,230,239)
  Color raised_top;            // (255,255,255)
  Color outline;
};
constexpr SilverFace kSilverFace = {8,        0xEFE6E5, 0xD7C5C6, 0xFFFFFF,
                                    0xF6EFEE, 0xEFE6E5, 0xFFFFFF, kButtonOutline[cXPSilver]};

// A disabled button looks the same in every scheme.
constexpr Color kDisabledOutline = 0xBAC7C9;  // (201,199,186)
constexpr Color kDisabledFace = 0xEAF4F5;     // (245,244,234)

// The colours of one frame of drawMLine.
struct FrameColours {
  Color frame;
  Color top;
  Color bottom;
};
constexpr FrameColours kOrangeOlive = {kButtonHoverFrame[cXPOlive], 0x95C5FC,
                                       0x2572CF};  // (252,197,149) (207,114,37)
constexpr FrameColours kOrangeOther = {kButtonHoverFrame[cXPBlue], 0xCFF0FF,
                                       0x0097E5};  // (255,240,207) (229,151,0)
constexpr FrameColours kBlueOlive = {kButtonFocusFrame[cXPOlive], 0x8FD1C2,
                                     0x66A7A8};  // (194,209,143) (168,167,102)
constexpr FrameColours kBlueOther = {kButtonFocusFrame[cXPBlue], 0xFFE7CE,
                                     0xEE8269};  // (206,231,255) (105,130,238)
constexpr Color kOrangeUnderline = 0x30B2F8;     // (248,178,48): the hover frame's lower glow

// Pixels whose positions count from the right (W + x) or bottom (H + y) edge when negative.
struct EdgePoint {
  int x, y;
};
int edge(int v, int size) { return v < 0 ? size + v : v; }

// The three pixels at each corner that lie outside the rounded outline.
constexpr EdgePoint kCornerPixels[12] = {{0, 0},  {1, 0},  {0, 1},  {0, -2},  {0, -1},  {1, -1},
                                         {-2, 0}, {-1, 0}, {-1, 1}, {-1, -1}, {-2, -1}, {-1, -2}};
// The pixels that close the gaps at the corners between the frame's two rounded outlines.
constexpr EdgePoint kFrameGapPixels[12] = {{1, 2},  {3, 2},  {2, 3},  {-2, 2},  {-4, 2},  {-3, 3},
                                           {1, -3}, {3, -3}, {2, -4}, {-2, -3}, {-4, -3}, {-3, -4}};
// The inner corner pixels of the silver focus frame and the neighbours whose colour they take.
constexpr EdgePoint kSilverFrameCorners[4][2] = {
    {{3, 3}, {4, 3}}, {{3, -4}, {4, -4}}, {{-4, 3}, {-5, 3}}, {{-4, -4}, {-5, -4}}};

void draw_rows(Surface& s, const FaceRow* rows, int count) {
  const int w = s.ScaleWidth(), h = s.ScaleHeight();
  for (int i = 0; i < count; ++i)
    s.Line(1, row_y(rows[i], h), w - 1, row_y(rows[i], h), rows[i].colour);
}

void paint_disabled_face(Surface& s, Trap& t) {
  t([&] { s.SetForeColor(kDisabledOutline); });
  t([&] { s.SetBackColor(kDisabledFace); });
}

void paint_raised_face(Surface& s, const ButtonPaintState& st, const RaisedFace& face, Trap& t) {
  const int w = s.ScaleWidth(), h = s.ScaleHeight();
  t([&] { s.SetBackColor(st.pressed() ? face.pressed_face : face.normal_face); });
  if (st.shadow_rows()) t([&] { draw_rows(s, face.shadow_rows, 4); });
  if (st.light_rows()) t([&] { draw_rows(s, face.light_rows, 8); });
  if (st.gradient())
    t([&] {
      DrawGradient(s, {1, face.gradient_top, w - 1, h - face.gradient_bottom},
                   face.gradient_bottom_colour, face.gradient_top_colour, kGradientVertical);
    });
  t([&] { s.SetForeColor(face.outline); });
}

void paint_silver_face(Surface& s, const ButtonPaintState& st, Trap& t) {
  const SilverFace& f = kSilverFace;
  const int w = s.ScaleWidth(), h = s.ScaleHeight();
  if (st.pressed()) {
    t([&] {
      DrawGradient(s, {1, 1, w - 1, h - f.pressed_split}, f.pressed_upper_bottom,
                   f.pressed_upper_top, kGradientVertical);
    });
    t([&] {
      DrawGradient(s, {1, h - f.pressed_split, w - 1, h - 1}, f.pressed_lower_bottom,
                   f.pressed_lower_top, kGradientVertical);
    });
    t([&] { s.SetForeColor(kWhite); });
    if (st.down || !st.frame)
      t([&] { s.RoundRect(1, 1, w - 1, h - 1, kOutlineRound, kOutlineRound); });
  } else {
    t([&] { DrawGradient(s, {0, 0, w, h}, f.raised_bottom, f.raised_top, kGradientVertical); });
    if (!st.hover) {
      t([&] { s.Line(1, 2, 1, h - 2, kWhite); });
      t([&] { s.Line(w - 2, 2, w - 2, h - 2, kWhite); });
    }
  }
  t([&] { s.SetForeColor(f.outline); });
}

// Step 3 of Redraw. A ColorStyle outside the three schemes paints nothing here: the face keeps
// the colour Cls gave it and the outline takes the surface's ForeColor as it was.
void paint_face(Surface& s, const ButtonPaintState& st, Trap& t) {
  if (!st.enabled) return paint_disabled_face(s, t);
  switch (st.ColorStyle) {
    case cXPBlue: return paint_raised_face(s, st, kBlueFace, t);
    case cXPOlive: return paint_raised_face(s, st, kOliveFace, t);
    case cXPSilver: return paint_silver_face(s, st, t);
    default: return;
  }
}

void draw_frame_lines(Surface& s, const FrameColours& c) {
  const int w = s.ScaleWidth(), h = s.ScaleHeight();
  s.SetForeColor(c.frame);
  s.RoundRect(1, 1, w - 1, h - 1, kOutlineRound, kOutlineRound);
  s.RoundRect(2, 2, w - 2, h - 2, kOutlineRound, kOutlineRound);
  for (const EdgePoint& p : kFrameGapPixels) s.PSet(edge(p.x, w), edge(p.y, h));
  s.SetForeColor(c.top);
  s.Line(2, 1, w - 2, 1);
  s.SetForeColor(c.bottom);
  s.Line(2, h - 2, w - 2, h - 2);
}

void draw_silver_focus_additions(Surface& s) {
  const int w = s.ScaleWidth(), h = s.ScaleHeight();
  s.Line(2, 3, 2, h - 3, kWhite);
  s.Line(w - 3, 3, w - 3, h - 3, kWhite);
  for (const auto& [target, source] : kSilverFrameCorners) {
    const Color c = s.GetPixel(edge(source.x, w), edge(source.y, h));
    if (c != kInvalidColor)
      s.PSet(edge(target.x, w), edge(target.y, h), c);  // a neighbour off a tiny face
  }
}

}  // namespace

std::string_view frame_for(const ButtonPaintState& st) {
  if (st.down) return st.hover ? kFrameNone : kFrameOrange;
  if (st.hover) return kFrameOrange;
  return st.frame ? kFrameBlue : kFrameNone;
}

void Redraw(Surface& s, const ButtonPaintState& st) {
  Trap t{kObject, Kind::UserControl, "Redraw"};
  const int w = s.ScaleWidth(), h = s.ScaleHeight();
  // A button not yet given its size has no pixels to show; its gradients would only report
  // rectangles without height.
  if (w <= 0 || h <= 0) return;
  t([&] { s.Cls(); });
  paint_face(s, st, t);
  Color outline = 0;
  t([&] { outline = s.ForeColor(); });
  t([&] {
    for (const EdgePoint& p : kCornerPixels) s.PSet(edge(p.x, w), edge(p.y, h), st.CornerColor);
  });
  t([&] { WriteCaption(s, st); });
  t([&] { DrawImage(s, st); });
  t([&] { drawMLine(s, st, frame_for(st)); });
  t([&] { s.SetForeColor(outline); });
  t([&] { s.RoundRect(0, 0, w, h, kOutlineRound, kOutlineRound); });
}

void drawMLine(Surface& s, const ButtonPaintState& st, std::string_view word) {
  Trap t{kObject, Kind::UserControl, "drawMLine"};
  // The space bar shows the pressed face without the hover glow.
  if (word == kFrameOrange && st.key) return;
  if (word != kFrameBlue && word != kFrameOrange) return;
  const bool orange = word == kFrameOrange, olive = st.ColorStyle == cXPOlive;
  const FrameColours& colours =
      orange ? (olive ? kOrangeOlive : kOrangeOther) : (olive ? kBlueOlive : kBlueOther);
  t([&] { draw_frame_lines(s, colours); });
  const int w = s.ScaleWidth(), h = s.ScaleHeight();
  if (orange && !olive) t([&] { s.Line(1, h - 3, w - 2, h - 3, kOrangeUnderline); });
  if (!orange && st.ColorStyle == cXPSilver) t([&] { draw_silver_focus_additions(s); });
}

void WriteCaption(Surface& s, const ButtonPaintState& st) {
  Trap t{kObject, Kind::UserControl, "WriteCaption"};
  const int w = s.ScaleWidth(), h = s.ScaleHeight();
  t([&] { s.SetForeColor(st.ForeColor); });
  t([&] {
    if (st.Font) SetUCFont(s, *st.Font);
  });
  float x = kContentLeft, y = 0;
  int text_height = 0;
  t([&] {
    Rect measure{0, 0, w - kCaptionInset, 0};
    text_height = s.DrawTextA(st.Caption, measure, kMeasureFlags);
  });
  // The block of wrapped lines stays centred as a whole.
  t([&] { y = static_cast<float>(h - text_height) / 2.0f; });
  if (st.content_moves()) {
    x += 1;
    y += 1;
  }
  t([&] {
    Rect rc{static_cast<int>(std::nearbyint(x)), static_cast<int>(std::nearbyint(y)),
            w - kCaptionInset, h - kCaptionInset};
    s.DrawTextA(st.Caption, rc, kDrawFlags);
  });
}

void DrawImage(Surface& s, const ButtonPaintState& st) {
  Trap t{kObject, Kind::UserControl, "DrawImage"};
  float x = kContentLeft, y = 0;
  t([&] { y = static_cast<float>(s.ScaleHeight() - st.image_height) / 2.0f; });
  if (st.content_moves()) {
    x += 1;
    y += 1;
  }
  // The picture lies over the caption where they meet: the caption makes no room for it.
  if (st.Picture)
    t([&] {
      s.PaintPicture(*st.Picture, x, y, static_cast<float>(st.image_width),
                     static_cast<float>(st.image_height));
    });
}

void SetUCFont(Surface& s, const FontRef& font) {
  Trap t{kObject, Kind::UserControl, "SetUCFont"};
  if (font) t([&] { s.SetFont(font); });
}

}  // namespace vl
