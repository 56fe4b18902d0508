/*
 * Paints a whole dialog into a new 8-bit paletted image, from the window's edges inwards.
 * PaintDialog sizes the pixels, then a Painter chooses the palette and draws the caption and the
 * controls through a Canvas, which clips to the image. Later drawing covers earlier drawing, so
 * the order of fills, edges and text matters throughout. The dialog's state is only read, and
 * nothing is kept between frames.
 */
#include "platform/dialog/DialogPainter.h"

#include <algorithm>
#include <string_view>

#include "platform/text/DeviceContext.h"
#include "platform/video/PixelView.h"
#include "platform/video/VideoTypes.h"

namespace platform {

namespace {

// Entries of the standing colours.
constexpr uint8_t kBlack = 0;
constexpr uint8_t kNavy = 4;
constexpr uint8_t kFace = 7;
constexpr uint8_t kShadow = 248;
constexpr uint8_t kWhite = 255;

constexpr int32_t kCheckSide = 13;

// Drawing primitives over the image's own pixel buffer. The view points into that buffer, so the
// pixels must have their full size before a Canvas is made and must not be reallocated while it
// lives. Rectangles exclude their right and bottom.
class Canvas {
 public:
  explicit Canvas(PngImage& image)
      : view_{image.pixels.data(), static_cast<int32_t>(image.width),
              static_cast<int32_t>(image.width), static_cast<int32_t>(image.height)} {}

  // Clips to the image first, so rectangles partly or wholly outside are fine, and an empty or
  // inverted one draws nothing. The lines and edges below rely on this.
  void Fill(const PixelRect& r, uint8_t colour) {
    const int32_t left = std::max(r.left, 0), right = std::min(r.right, view_.width);
    const int32_t top = std::max(r.top, 0), bottom = std::min(r.bottom, view_.height);
    for (int32_t y = top; y < bottom; ++y)
      if (left < right) std::fill(view_.Row(y) + left, view_.Row(y) + right, colour);
  }
  void Pixel(int32_t x, int32_t y, uint8_t colour) {
    if (x >= 0 && y >= 0 && x < view_.width && y < view_.height) view_.Row(y)[x] = colour;
  }
  void HLine(int32_t x0, int32_t x1, int32_t y, uint8_t colour) {
    Fill({x0, y, x1, y + 1}, colour);
  }
  void VLine(int32_t x, int32_t y0, int32_t y1, uint8_t colour) {
    Fill({x, y0, x + 1, y1}, colour);
  }

  // A one-pixel edge: `light` on the top and left, `dark` on the bottom and right.
  void Edge(const PixelRect& r, uint8_t light, uint8_t dark) {
    // The light lines stop one pixel short and the dark ones are drawn last at full length, so the
    // top-right and bottom-left corners come out dark.
    HLine(r.left, r.right - 1, r.top, light);
    VLine(r.left, r.top, r.bottom - 1, light);
    HLine(r.left, r.right, r.bottom - 1, dark);
    VLine(r.right - 1, r.top, r.bottom, dark);
  }
  // Two nested one-pixel edges, two pixels in all. The inside is left alone, so a caller that
  // fills the same rectangle must do so before this call.
  void Raised(const PixelRect& r) {
    Edge(r, kWhite, kBlack);
    Edge({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, kFace, kShadow);
  }
  void Sunken(const PixelRect& r) {
    Edge(r, kShadow, kWhite);
    Edge({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, kBlack, kFace);
  }
  void Frame(const PixelRect& r, uint8_t colour) { Edge(r, colour, colour); }
  // Sets every second pixel and leaves those between as they were, so the background shows
  // through.
  void DottedFrame(const PixelRect& r, uint8_t colour) {
    for (int32_t x = r.left; x < r.right; x += 2) {
      Pixel(x, r.top, colour);
      Pixel(x, r.bottom - 1, colour);
    }
    for (int32_t y = r.top; y < r.bottom; y += 2) {
      Pixel(r.left, y, colour);
      Pixel(r.right - 1, y, colour);
    }
  }

  // The text with its cell's top-left corner at (x, y), nothing outside `clip`.
  void Text(const Font& font, const PixelRect& clip, int32_t x, int32_t y, std::string_view text,
            uint8_t colour) {
    const int32_t left = std::max(clip.left, 0), right = std::min(clip.right, view_.width);
    const int32_t top = std::max(clip.top, 0), bottom = std::min(clip.bottom, view_.height);
    if (left >= right || top >= bottom) return;
    // The font draws into a sub-view that begins at the clip's corner, so the position is shifted
    // to match: with the clip at 100 and x at 104, the text starts at 4. A scrolled edit passes an
    // x left of its clip, which becomes negative here.
    PixelView part{view_.Row(top) + left, view_.pitch, right - left, bottom - top};
    font.Draw(part, x - left, y - top, text, colour);
  }
  // Grey text as the system draws a disabled control's: embossed.
  void DisabledText(const Font& font, const PixelRect& clip, int32_t x, int32_t y,
                    std::string_view text) {
    // The white copy goes first, one pixel down and right; in the other order it would cover parts
    // of the grey text.
    Text(font, clip, x + 1, y + 1, text, kWhite);
    Text(font, clip, x, y, text, kShadow);
  }

  // Copies at the bitmap's own size from the top-left of `at`, whose right and bottom are not
  // used. `lookup` translates the bitmap's colour indices into the frame's. The bitmap must hold
  // width x height pixels, which PaintBitmap checks beforehand.
  void Blit(const DialogBitmap& bitmap, const uint8_t* lookup, const PixelRect& at,
            const PixelRect& clip) {
    for (uint32_t y = 0; y < bitmap.height; ++y) {
      const int32_t fy = at.top + static_cast<int32_t>(y);
      if (fy < clip.top || fy >= clip.bottom) continue;
      for (uint32_t x = 0; x < bitmap.width; ++x) {
        const int32_t fx = at.left + static_cast<int32_t>(x);
        if (fx < clip.left || fx >= clip.right) continue;
        Pixel(fx, fy, lookup[bitmap.pixels[size_t(y) * bitmap.width + x]]);
      }
    }
  }

 private:
  PixelView view_;
};

// Fills the middle entries from the bitmap or, without one, with an even grey ramp, and then sets
// both ends to the standing colours. The colour constants above lie in those ends, so the dialog's
// own parts look the same whichever bitmap it shows.
std::array<PaletteEntry, kPaletteSize> FramePalette(const DialogBitmap* bitmap) {
  std::array<PaletteEntry, kPaletteSize> palette{};
  constexpr uint32_t first = kStandingLowCount, end = kStandingHighFirst;
  for (uint32_t i = first; i < end; ++i) {
    // With the middle running from 10 to 245, entry 10 becomes 0, entry 128 becomes 118 * 255 /
    // 235 = 128 and entry 245 becomes 255.
    const uint8_t grey = static_cast<uint8_t>((i - first) * 255 / (end - first - 1));
    palette[i] = bitmap ? bitmap->palette[i] : PaletteEntry{grey, grey, grey, 0};
    palette[i].flags = 0;
  }
  for (uint32_t i = 0; i < kStandingLowCount; ++i) palette[i] = kStandingColours[i];
  for (uint32_t i = kStandingHighFirst; i < kPaletteSize; ++i)
    palette[i] = kStandingColours[kStandingLowCount + i - kStandingHighFirst];
  return palette;
}

// Holds references to the DialogPaint and its font, so both must outlive it. The layout, the
// controls and the font must be set, since they are used without a check.
class Painter {
 public:
  Painter(const DialogPaint& paint, PngImage& image)
      : p_(paint), canvas_(image), font_(*paint.font) {
    // Only one bitmap can supply the middle colours: the first in control order that has a
    // picture. The others are matched to the nearest entries in PaintBitmap.
    const DialogBitmap* first = nullptr;
    for (const DialogControl& c : *p_.controls)
      if (!first && c.source.kind == DialogControlKind::Bitmap && c.source.bitmap)
        first = c.source.bitmap.get();
    image.palette = FramePalette(first);
    palette_ = image.palette;
  }

  void Paint() {
    const DialogLayout& l = *p_.layout;
    canvas_.Raised(l.window);
    // Starts two pixels in, to spare the raised edge just drawn.
    canvas_.Fill({l.window.left + 2, l.window.top + 2, l.window.right - 2, l.window.bottom - 2},
                 kFace);
    PaintCaption(l);
    const auto& controls = *p_.controls;
    // Group boxes first: other controls sit inside them.
    for (size_t i = 0; i < controls.size(); ++i)
      if (controls[i].source.kind == DialogControlKind::GroupBox) PaintControl(int32_t(i));
    for (size_t i = 0; i < controls.size(); ++i)
      if (controls[i].source.kind != DialogControlKind::GroupBox) PaintControl(int32_t(i));
  }

 private:
  void PaintCaption(const DialogLayout& l) {
    canvas_.Fill(l.caption, kNavy);
    const int32_t y = l.caption.top + (l.caption.Height() - font_.Height()) / 2;
    PixelRect clip = l.caption;
    // Ends the title before the close box, so a long one is cut off there instead of running
    // beneath it.
    if (l.closeBox.Width() > 0) clip.right = l.closeBox.left - 2;
    canvas_.Text(font_, clip, l.caption.left + 4, y, p_.caption, kWhite);
    if (l.closeBox.Width() > 0) {
      const PixelRect& b = l.closeBox;
      canvas_.Fill(b, kFace);
      canvas_.Raised(b);
      // The cross of the close box.
      const int32_t side = std::min(b.Width(), b.Height()) - 8;
      // Two diagonals, each two pixels wide. For the 14-pixel box `side` is 6, so they take rows 4
      // to 9 and columns 4 to 10.
      for (int32_t k = 0; k < side; ++k) {
        for (int32_t w = 0; w < 2; ++w) {
          canvas_.Pixel(b.left + 4 + k + w, b.top + 4 + k, kBlack);
          canvas_.Pixel(b.left + 4 + side - 1 - k + w, b.top + 4 + k, kBlack);
        }
      }
    }
  }

  void PaintControl(int32_t index) {
    const DialogControl& c = (*p_.controls)[size_t(index)];
    // Focus and default button are indices into the controls; -1 matches no control.
    const bool focused = index == p_.focus;
    switch (c.source.kind) {
      case DialogControlKind::Static:
        PaintStatic(c);
        break;
      case DialogControlKind::Edit:
        PaintEdit(c, focused);
        break;
      case DialogControlKind::ListBox:
        PaintList(c, focused);
        break;
      case DialogControlKind::CheckBox:
        PaintCheckBox(c, focused);
        break;
      case DialogControlKind::PushButton:
        PaintButton(c, focused, index == p_.defaultButton);
        break;
      case DialogControlKind::GroupBox:
        PaintGroup(c);
        break;
      case DialogControlKind::Bitmap:
        PaintBitmap(c);
        break;
    }
  }

  void LabelText(const DialogControl& c, const PixelRect& clip, int32_t x, int32_t y,
                 std::string_view text) {
    if (c.enabled)
      canvas_.Text(font_, clip, x, y, text, kBlack);
    else
      canvas_.DisabledText(font_, clip, x, y, text);
  }

  void PaintStatic(const DialogControl& c) {
    int32_t y = c.rect.top;
    for (const std::string& line : WrapText(font_, c.text, c.rect.Width())) {
      // Stops at the first line that would begin below the control. A line that begins inside but
      // reaches past the bottom is still drawn, cut by the clip.
      if (y >= c.rect.bottom) break;
      LabelText(c, c.rect, c.rect.left, y, line);
      y += font_.Height();
    }
  }

  void PaintEdit(const DialogControl& c, bool focused) {
    canvas_.Sunken(c.rect);
    const PixelRect inside{c.rect.left + 2, c.rect.top + 2, c.rect.right - 2, c.rect.bottom - 2};
    canvas_.Fill(inside, c.enabled ? kWhite : kFace);
    // One asterisk per byte of the text, so the caret's place means the same in the masked string.
    const std::string shown = c.IsPassword() ? std::string(c.text.size(), '*') : c.text;
    const size_t caret = std::min(c.caret, shown.size());
    // Scrolled so that the caret stays in view.
    const int32_t room = inside.Width() - 3;
    int32_t offset = 0;
    const int32_t caretX = font_.TextWidth(std::string_view(shown).substr(0, caret));
    if (caretX > room) offset = caretX - room;
    const int32_t y = inside.top + (inside.Height() - font_.Height()) / 2;
    const int32_t x = inside.left + 1 - offset;
    if (c.enabled)
      canvas_.Text(font_, inside, x, y, shown, kBlack);
    else
      canvas_.DisabledText(font_, inside, x, y, shown);
    if (focused) {
      const int32_t cx = x + caretX;
      for (int32_t py = std::max(y, inside.top); py < std::min(y + font_.Height(), inside.bottom);
           ++py)
        if (cx >= inside.left && cx < inside.right) canvas_.Pixel(cx, py, kBlack);
    }
  }

  void PaintList(const DialogControl& c, bool focused) {
    const bool scroll = (c.source.style & dialog_style::kVerticalScroll) != 0;
    canvas_.Sunken(c.rect);
    PixelRect inside{c.rect.left + 2, c.rect.top + 2, c.rect.right - 2, c.rect.bottom - 2};
    // The scroll bar's column is taken off here, so that rows, selection and focus marks end at
    // the bar, which PaintScrollBar then places at this new right side.
    if (scroll) inside.right -= kScrollBarWidth;
    canvas_.Fill(inside, kWhite);
    const int32_t visible = ListBoxVisibleLines(c, font_);
    int32_t y = inside.top;
    // Runs from the top item, which must not be negative, until the space is used up. The last row
    // may be a partial one, cut at the bottom.
    for (int32_t i = c.topItem; i < int32_t(c.items.size()) && y < inside.bottom; ++i) {
      const PixelRect row{inside.left, y, inside.right,
                          std::min(y + font_.Height(), inside.bottom)};
      const bool selected = i == c.selectedItem;
      if (selected) canvas_.Fill(row, kNavy);
      canvas_.Text(font_, row, row.left + 2, y, c.items[size_t(i)], selected ? kWhite : kBlack);
      if (selected && focused) canvas_.DottedFrame(row, kFace);
      y += font_.Height();
    }
    if (scroll) PaintScrollBar(c, inside, visible);
  }

  void PaintScrollBar(const DialogControl& c, const PixelRect& inside, int32_t visible) {
    const PixelRect bar{inside.right, inside.top, inside.right + kScrollBarWidth, inside.bottom};
    // The track: the face and white in a checker, as the system draws it.
    for (int32_t y = bar.top; y < bar.bottom; ++y)
      for (int32_t x = bar.left; x < bar.right; ++x)
        canvas_.Pixel(x, y, ((x + y) & 1) ? kWhite : kFace);
    // On a short bar the arrows share the height, so they never overlap.
    const int32_t arrow = std::min(kScrollBarWidth, bar.Height() / 2);
    const PixelRect up{bar.left, bar.top, bar.right, bar.top + arrow};
    const PixelRect down{bar.left, bar.bottom - arrow, bar.right, bar.bottom};
    const int32_t count = int32_t(c.items.size());
    const bool active = count > visible;
    for (const PixelRect& b : {up, down}) {
      canvas_.Fill(b, kFace);
      canvas_.Raised(b);
    }
    // The arrows' triangles.
    const uint8_t ink = active ? kBlack : kShadow;
    // Rows of 1, 3, 5 and 7 pixels: the upper triangle widens downwards from its tip, the lower
    // one upwards.
    for (int32_t k = 0; k < 4; ++k) {
      const int32_t cx = up.left + up.Width() / 2;
      canvas_.HLine(cx - k, cx + k + 1, up.top + up.Height() / 2 - 2 + k, ink);
      canvas_.HLine(cx - k, cx + k + 1, down.top + down.Height() / 2 + 1 - k, ink);
    }
    // When everything fits there is no thumb. Leaving here also keeps `range` above zero for the
    // division below.
    if (!active) return;
    const int32_t track = bar.Height() - 2 * arrow;
    // The thumb's share of the track is the share of items in view, but at least 8 pixels. With 20
    // items, 5 visible and a track of 80 it is 20 long; top item 3 puts it 60 * 3 / 15 = 12 below
    // the upper arrow, and top item 15 puts it against the lower one.
    const int32_t thumb = std::max(8, track * visible / count);
    const int32_t range = count - visible;
    const int32_t at = bar.top + arrow + (track - thumb) * std::min(c.topItem, range) / range;
    const PixelRect t{bar.left, at, bar.right, at + thumb};
    canvas_.Fill(t, kFace);
    canvas_.Raised(t);
  }

  void PaintCheckBox(const DialogControl& c, bool focused) {
    // The box shrinks with a control smaller than 13 pixels, so it stays inside the rectangle.
    const int32_t side = std::min({kCheckSide, c.rect.Height(), c.rect.Width()});
    const int32_t top = c.rect.top + (c.rect.Height() - side) / 2;
    const PixelRect box{c.rect.left, top, c.rect.left + side, top + side};
    canvas_.Sunken(box);
    canvas_.Fill({box.left + 2, box.top + 2, box.right - 2, box.bottom - 2},
                 c.enabled ? kWhite : kFace);
    if (c.checked) {
      // The tick: down three, then up to the right.
      const int32_t x0 = box.left + 3, y0 = box.top + side / 2 - 1;
      for (int32_t k = 0; k < side - 6; ++k) {
        // For a box of 13 the seven columns lie 0, 1, 2, 3, 2, 1 and 0 below y0, each three pixels
        // tall.
        const int32_t y = k < 3 ? y0 + k : y0 + 4 - (k - 2);
        for (int32_t w = 0; w < 3; ++w) canvas_.Pixel(x0 + k, y + w, kBlack);
      }
    }
    if (!c.text.empty()) {
      const int32_t x = box.right + 4;
      const int32_t y = c.rect.top + (c.rect.Height() - font_.Height()) / 2;
      LabelText(c, c.rect, x, y, c.text);
    }
    // The focus mark surrounds the label, so a check box without text shows none.
    if (focused && !c.text.empty())
      canvas_.DottedFrame({box.right + 2, c.rect.top, c.rect.right, c.rect.bottom}, kBlack);
  }

  void PaintButton(const DialogControl& c, bool focused, bool isDefault) {
    PixelRect r = c.rect;
    canvas_.Fill(r, kFace);
    // The default button's black ring takes the outermost pixel, and the raised edge, label and
    // focus mark all move in by one.
    if (isDefault) {
      canvas_.Frame(r, kBlack);
      r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    canvas_.Raised(r);
    // A label wider than the button starts left of it and is clipped equally on both sides: 60
    // pixels of text in 50 start at -5.
    const int32_t x = r.left + (r.Width() - font_.TextWidth(c.text)) / 2;
    const int32_t y = r.top + (r.Height() - font_.Height()) / 2;
    const PixelRect inside{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    LabelText(c, inside, x, y, c.text);
    if (focused) canvas_.DottedFrame({r.left + 3, r.top + 3, r.right - 3, r.bottom - 3}, kBlack);
  }

  void PaintGroup(const DialogControl& c) {
    // The top line runs at half the font's height, so that it meets the title in the middle.
    const int32_t top = c.rect.top + font_.Height() / 2;
    const PixelRect frame{c.rect.left, top, c.rect.right, c.rect.bottom};
    canvas_.Frame({frame.left, frame.top, frame.right - 1, frame.bottom - 1}, kShadow);
    canvas_.Frame({frame.left + 1, frame.top + 1, frame.right, frame.bottom}, kWhite);
    // The white frame, one pixel down and right, has crossed the grey one near the top-right and
    // bottom-left corners; drawing the grey again closes those gaps.
    canvas_.Frame({frame.left, frame.top, frame.right - 1, frame.bottom - 1}, kShadow);
    canvas_.HLine(frame.left + 1, frame.right - 2, frame.top + 1, kWhite);
    if (c.text.empty()) return;
    const int32_t x = c.rect.left + 8;
    const int32_t width = font_.TextWidth(c.text);
    // Wipes the line behind the title with two pixels to spare on either side, so it must follow
    // the frames and precede the text.
    canvas_.Fill(
        {x - 2, c.rect.top, std::min(x + width + 2, c.rect.right - 2), c.rect.top + font_.Height()},
        kFace);
    LabelText(c, c.rect, x, c.rect.top, c.text);
  }

  void PaintBitmap(const DialogControl& c) {
    const DialogBitmap* bitmap = c.source.bitmap.get();
    // A bitmap with fewer pixels than its size calls for is left out, because Blit would read past
    // the end.
    if (!bitmap || bitmap->pixels.size() < size_t(bitmap->width) * bitmap->height) return;
    uint8_t lookup[kPaletteSize];
    // Matching the 256 colours once spares a search for each pixel. Colours that the frame's
    // palette took from this bitmap find themselves again.
    for (uint32_t i = 0; i < kPaletteSize; ++i) {
      const PaletteEntry& e = bitmap->palette[i];
      lookup[i] = NearestPaletteIndex(palette_.data(), MakeColorRef(e.red, e.green, e.blue));
    }
    // Clipped to the client area, so a large picture can't cover the caption or the border.
    canvas_.Blit(*bitmap, lookup, c.rect, p_.layout->client);
  }

  const DialogPaint& p_;
  Canvas canvas_;
  const Font& font_;
  std::array<PaletteEntry, kPaletteSize> palette_{};
};

}  // namespace

PngImage PaintDialog(const DialogPaint& paint) {
  PngImage image;
  image.width = kGameWidth;
  image.height = kGameHeight;
  // Must come before the Painter, whose canvas takes the buffer's address. The black stays visible
  // around the dialog.
  image.pixels.assign(size_t(kGameWidth) * kGameHeight, kBlack);
  Painter painter(paint, image);
  painter.Paint();
  return image;
}

}  // namespace platform
