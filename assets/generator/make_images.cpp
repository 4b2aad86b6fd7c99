// Generates the small toolbar icons and the hand cursor used by the viewer,
// plus enlarged PNG previews of each.
//
//   kwomd_make_images OUTDIR        write *.ico, *.cur and OUTDIR/preview/*.png
//   kwomd_make_images --check DIR   read the files in DIR back and verify them
//
// Everything is drawn from a few geometric shapes (rounded rectangles and
// capsules) that are sampled on a regular sub-pixel grid.  Shape corners sit
// on half-pixel positions and sample points on 1/32-pixel positions, so every
// inside/outside test below is exact in double precision: the output is the
// same byte for byte on every platform, which lets --check also report
// committed files that have gone stale.  The previews' CRCs and zlib streams come
// from zlib; the one-image icon and cursor files are written here, since no library
// at hand writes a cursor with its hot spot.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <zlib.h>

namespace {

// ---------------------------------------------------------------- images

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

constexpr Rgba kOrange{251, 170, 47, 255};
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kClear{0, 0, 0, 0};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<Rgba> pixels;

  Image(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w * h)) {}
  Rgba& at(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
  const Rgba& at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// ---------------------------------------------------------------- geometry
//
// Coordinates are in pixels; pixel (x, y) covers [x, x+1) x [y, y+1).

struct Point {
  double x, y;
};

using Shape = std::function<bool(Point)>;

// Axis-aligned rectangle [x0, x1] x [y0, y1] with corner radius r.  This is
// the sign of the usual rounded-box distance function, evaluated with squared
// lengths so no rounding can creep in.
Shape roundedRect(double x0, double y0, double x1, double y1, double r) {
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  const double hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
  return [=](Point p) {
    const double qx = std::abs(p.x - cx) - hx;
    const double qy = std::abs(p.y - cy) - hy;
    if (qx > 0 && qy > 0) return qx * qx + qy * qy <= r * r;
    return std::max(qx, qy) <= r;
  };
}

// All points within distance r of the segment a-b.
Shape capsule(Point a, Point b, double r) {
  return [=](Point p) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double vx = p.x - a.x, vy = p.y - a.y;
    const double along = vx * dx + vy * dy;
    const double len2 = dx * dx + dy * dy;
    if (along <= 0) return vx * vx + vy * vy <= r * r;
    if (along >= len2) {
      const double wx = p.x - b.x, wy = p.y - b.y;
      return wx * wx + wy * wy <= r * r;
    }
    // Squared distance to the line, scaled by len2 to avoid dividing.
    return (vx * vx + vy * vy) * len2 - along * along <= r * r * len2;
  };
}

Shape unite(std::vector<Shape> parts) {
  return [parts = std::move(parts)](Point p) {
    return std::any_of(parts.begin(), parts.end(), [p](const Shape& s) { return s(p); });
  };
}

Shape subtract(Shape base, Shape hole) {
  return [=](Point p) { return base(p) && !hole(p); };
}

constexpr int kSubsamples = 16;  // per axis

// Fraction of the pixel's sub-samples inside the shape, as a count out of
// kSubsamples squared.
int coverage(const Shape& shape, int x, int y) {
  int inside = 0;
  for (int j = 0; j < kSubsamples; ++j)
    for (int i = 0; i < kSubsamples; ++i) {
      const Point p{x + (2 * i + 1) / (2.0 * kSubsamples), y + (2 * j + 1) / (2.0 * kSubsamples)};
      inside += shape(p) ? 1 : 0;
    }
  return inside;
}

// Fills the shape in a single colour with anti-aliased edges.  Only the alpha
// varies across the edge, so every visible pixel keeps exactly `colour`.
Image paint(int w, int h, const Shape& shape, Rgba colour) {
  constexpr int full = kSubsamples * kSubsamples;
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int c = coverage(shape, x, y);
      if (c == 0) continue;
      Rgba px = colour;
      px.a = static_cast<std::uint8_t>((255 * c + full / 2) / full);
      img.at(x, y) = px;
    }
  return img;
}

// ---------------------------------------------------------------- drawings

Shape roundedSquare() { return roundedRect(1, 1, 19, 19, 3.5); }

Image drawExpand() {
  const Shape plus = unite({roundedRect(5, 9, 15, 11, 0.5), roundedRect(9, 5, 11, 15, 0.5)});
  return paint(20, 20, subtract(roundedSquare(), plus), kOrange);
}

Image drawCollapse() { return paint(20, 20, subtract(roundedSquare(), roundedRect(5, 9, 15, 11, 0.5)), kOrange); }

Image drawUp() {
  const Shape body = unite({
      roundedRect(3, 1, 10, 6, 1.5),  // tab
      roundedRect(1, 4, 19, 16, 2.5),
  });
  const Shape slot = roundedRect(4, 9, 16, 11, 1);
  return paint(20, 17, subtract(body, slot), kOrange);
}

constexpr int kHotX = 13;
constexpr int kHotY = 3;

// The hand is a union of labelled parts.  Each pixel belongs to the first part
// that covers at least half of it.  The outline runs round the silhouette and
// along a few seams between parts (between the folded fingers, between thumb
// and forefinger, and at the cuff); the thumb blends into the palm.
Image drawHand() {
  enum Part { Index, Middle, Ring, Little, Palm, Thumb, Cuff, None };
  const std::array<Shape, None> parts{
      roundedRect(11, 3, 16, 20, 2.5),     // forefinger, tip centred on kHotX
      roundedRect(15, 10, 20, 20, 2),      // middle finger, folded
      roundedRect(19, 11, 24, 20, 2),      // ring finger
      roundedRect(23, 13, 27, 19.5, 1.5),  // little finger
      roundedRect(11, 17, 27, 27, 3),      // palm
      capsule({7, 16}, {12, 22}, 2.5),     // thumb
      roundedRect(12, 26, 26, 31, 1),      // cuff
  };
  const auto seam = [](int a, int b) {
    const auto pair = [&](int p, int q) { return (a == p && b == q) || (a == q && b == p); };
    return pair(Index, Middle) || pair(Middle, Ring) || pair(Ring, Little) || pair(Index, Thumb) || pair(Palm, Cuff);
  };

  constexpr int w = 32, h = 32;
  constexpr int half = kSubsamples * kSubsamples / 2;
  std::vector<int> label(w * h, None);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int p = 0; p < None; ++p)
        if (coverage(parts[static_cast<std::size_t>(p)], x, y) >= half) {
          label[static_cast<std::size_t>(y * w + x)] = p;
          break;
        }
  const auto labelAt = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return static_cast<int>(None);
    return label[static_cast<std::size_t>(y * w + x)];
  };

  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int own = labelAt(x, y);
      if (own == None) continue;
      bool edge = false;
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const int other = labelAt(x + dx, y + dy);
        // A seam is one pixel wide: it belongs to the part listed first.
        edge = edge || other == None || (other > own && seam(own, other));
      }
      img.at(x, y) = edge ? kBlack : kWhite;
    }
  return img;
}

// ---------------------------------------------------------------- byte output

using Bytes = std::vector<std::uint8_t>;

void put8(Bytes& out, unsigned v) { out.push_back(static_cast<std::uint8_t>(v)); }
void putLe16(Bytes& out, unsigned v) { put8(out, v & 0xff), put8(out, (v >> 8) & 0xff); }
void putLe32(Bytes& out, std::uint32_t v) { putLe16(out, v & 0xffff), putLe16(out, v >> 16); }
void putBe32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) put8(out, (v >> shift) & 0xff);
}

unsigned le16(const Bytes& in, std::size_t at) { return in[at] | (unsigned{in[at + 1]} << 8); }
std::uint32_t le32(const Bytes& in, std::size_t at) {
  return le16(in, at) | (static_cast<std::uint32_t>(le16(in, at + 2)) << 16);
}
std::uint32_t be32(const Bytes& in, std::size_t at) {
  return (std::uint32_t{in[at]} << 24) | (std::uint32_t{in[at + 1]} << 16) | (std::uint32_t{in[at + 2]} << 8) |
         in[at + 3];
}

// ---------------------------------------------------------------- ICO / CUR

constexpr std::size_t kDirSize = 6 + 16;
constexpr std::size_t kInfoHeaderSize = 40;

std::size_t maskRowBytes(int width) { return static_cast<std::size_t>((width + 31) / 32 * 4); }

// One-image .ico (type 1) or .cur (type 2) holding a 32-bit BGRA DIB followed
// by its AND mask.  For cursors the two ICONDIRENTRY words that icons use for
// planes and bit count carry the hot spot instead.
Bytes encodeIcon(const Image& img, bool cursor, int hotX = 0, int hotY = 0) {
  const std::size_t xorSize = static_cast<std::size_t>(img.width * img.height * 4);
  const std::size_t andSize = maskRowBytes(img.width) * static_cast<std::size_t>(img.height);
  const auto dibSize = static_cast<std::uint32_t>(kInfoHeaderSize + xorSize + andSize);

  Bytes out;
  putLe16(out, 0);
  putLe16(out, cursor ? 2 : 1);
  putLe16(out, 1);

  put8(out, static_cast<unsigned>(img.width & 0xff));  // 0 would mean 256
  put8(out, static_cast<unsigned>(img.height & 0xff));
  put8(out, 0);  // no palette
  put8(out, 0);
  putLe16(out, static_cast<unsigned>(cursor ? hotX : 1));
  putLe16(out, static_cast<unsigned>(cursor ? hotY : 32));
  putLe32(out, dibSize);
  putLe32(out, kDirSize);

  putLe32(out, kInfoHeaderSize);
  putLe32(out, static_cast<std::uint32_t>(img.width));
  putLe32(out, static_cast<std::uint32_t>(img.height * 2));  // colour rows + mask rows
  putLe16(out, 1);
  putLe16(out, 32);
  putLe32(out, 0);  // BI_RGB
  putLe32(out, static_cast<std::uint32_t>(xorSize + andSize));
  putLe32(out, 0);
  putLe32(out, 0);
  putLe32(out, 0);
  putLe32(out, 0);

  for (int y = img.height - 1; y >= 0; --y)
    for (int x = 0; x < img.width; ++x) {
      const Rgba& p = img.at(x, y);
      put8(out, p.b), put8(out, p.g), put8(out, p.r), put8(out, p.a);
    }
  for (int y = img.height - 1; y >= 0; --y) {
    Bytes row(maskRowBytes(img.width), 0);
    for (int x = 0; x < img.width; ++x)
      if (img.at(x, y).a == 0) row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

struct DecodedIcon {
  unsigned type = 0;
  unsigned field1 = 0, field2 = 0;  // planes/bit count, or hot spot
  Image image{0, 0};
};

// Reads back what encodeIcon writes; returns an error message or "".
std::string decodeIcon(const Bytes& in, DecodedIcon& out) {
  if (in.size() < kDirSize + kInfoHeaderSize) return "file too short";
  if (le16(in, 0) != 0 || le16(in, 4) != 1) return "bad directory header";
  out.type = le16(in, 2);
  const unsigned w = in[6] ? in[6] : 256, h = in[7] ? in[7] : 256;
  if (in[8] != 0 || in[9] != 0) return "bad directory entry";
  out.field1 = le16(in, 10);
  out.field2 = le16(in, 12);
  const std::uint32_t size = le32(in, 14), offset = le32(in, 18);
  if (offset != kDirSize || offset + size != in.size()) return "image offset/size do not match the file";

  const std::size_t d = offset;
  if (le32(in, d) != kInfoHeaderSize || le32(in, d + 4) != w || le32(in, d + 8) != 2 * h)
    return "DIB header does not match the directory entry";
  if (le16(in, d + 12) != 1 || le16(in, d + 14) != 32 || le32(in, d + 16) != 0) return "DIB is not uncompressed 32-bit";
  const std::size_t xorSize = w * h * 4, andRow = maskRowBytes(static_cast<int>(w));
  if (kInfoHeaderSize + xorSize + andRow * h != size) return "DIB size is not colour data plus AND mask";

  out.image = Image(static_cast<int>(w), static_cast<int>(h));
  const std::size_t colour = d + kInfoHeaderSize, mask = colour + xorSize;
  for (unsigned row = 0; row < h; ++row) {
    const unsigned y = h - 1 - row;
    for (unsigned x = 0; x < w; ++x) {
      const std::size_t at = colour + (row * w + x) * 4;
      Rgba p{in[at + 2], in[at + 1], in[at], in[at + 3]};
      const bool masked = (in[mask + row * andRow + x / 8] >> (7 - x % 8)) & 1;
      if (masked != (p.a == 0))
        return "AND mask disagrees with alpha at " + std::to_string(x) + "," + std::to_string(y);
      out.image.at(static_cast<int>(x), static_cast<int>(y)) = p;
    }
  }
  return "";
}

// ---------------------------------------------------------------- PNG

std::uint32_t crc(const std::uint8_t* data, std::size_t n) {
  return static_cast<std::uint32_t>(::crc32_z(::crc32_z(0, nullptr, 0), data, n));
}

// zlib stream of the data.  Level 0 keeps the pixels in stored deflate blocks, so the
// previews stay byte for byte what they have always been.
Bytes zlibStream(const Bytes& data) {
  uLongf size = ::compressBound(static_cast<uLong>(data.size()));
  Bytes out(size);
  if (::compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 0) != Z_OK) return {};
  out.resize(size);
  return out;
}

void pngChunk(Bytes& out, const char (&type)[5], const Bytes& body) {
  putBe32(out, static_cast<std::uint32_t>(body.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
  putBe32(out, crc(out.data() + start, out.size() - start));
}

constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// 8-bit RGB PNG, no filtering.
Bytes encodePng(int w, int h, const std::vector<std::array<std::uint8_t, 3>>& rgb) {
  Bytes out(kPngSignature.begin(), kPngSignature.end());
  Bytes ihdr;
  putBe32(ihdr, static_cast<std::uint32_t>(w));
  putBe32(ihdr, static_cast<std::uint32_t>(h));
  for (unsigned v : {8u, 2u, 0u, 0u, 0u})  // depth, colour type RGB, deflate, filter, no interlace
    put8(ihdr, v);
  pngChunk(out, "IHDR", ihdr);

  Bytes raw;
  raw.reserve(static_cast<std::size_t>(h * (1 + 3 * w)));
  for (int y = 0; y < h; ++y) {
    put8(raw, 0);  // filter type None
    for (int x = 0; x < w; ++x)
      raw.insert(raw.end(), rgb[static_cast<std::size_t>(y * w + x)].begin(),
                 rgb[static_cast<std::size_t>(y * w + x)].end());
  }
  pngChunk(out, "IDAT", zlibStream(raw));
  pngChunk(out, "IEND", {});
  return out;
}

// Checks the chunk CRCs and the zlib stream (framing and Adler-32) of a PNG made by
// encodePng, and returns its dimensions.
std::string verifyPng(const Bytes& in, unsigned& w, unsigned& h) {
  if (in.size() < 8 || !std::equal(kPngSignature.begin(), kPngSignature.end(), in.begin()))
    return "missing PNG signature";
  Bytes idat;
  bool sawEnd = false;
  for (std::size_t at = 8; at < in.size() && !sawEnd;) {
    if (at + 12 > in.size()) return "truncated chunk";
    const std::uint32_t len = be32(in, at);
    if (at + 12 + len > in.size()) return "truncated chunk";
    const std::string type(in.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           in.begin() + static_cast<std::ptrdiff_t>(at + 8));
    if (crc(in.data() + at + 4, len + 4) != be32(in, at + 8 + len)) return "bad CRC in " + type;
    if (type == "IHDR") {
      w = be32(in, at + 8);
      h = be32(in, at + 12);
    } else if (type == "IDAT") {
      idat.insert(idat.end(), in.begin() + static_cast<std::ptrdiff_t>(at + 8),
                  in.begin() + static_cast<std::ptrdiff_t>(at + 8 + len));
    }
    sawEnd = type == "IEND";
    at += 12 + len;
  }
  if (!sawEnd) return "missing IEND";

  // One byte more than the pixels need, so that a stream holding too much shows.
  const std::size_t expected = static_cast<std::size_t>(h) * (1 + 3 * w);
  Bytes raw(expected + 1);
  uLongf size = static_cast<uLongf>(raw.size());
  if (::uncompress(raw.data(), &size, idat.data(), static_cast<uLong>(idat.size())) != Z_OK) return "bad zlib stream";
  if (size != expected) return "pixel data size does not match IHDR";
  return "";
}

constexpr int kPreviewScale = 8;
constexpr int kCheckerCell = 4;  // preview pixels

// The image enlarged with nearest-neighbour scaling and composited over a
// grey checkerboard, so transparent and partly transparent pixels are visible.
Bytes encodePreview(const Image& img) {
  const int w = img.width * kPreviewScale, h = img.height * kPreviewScale;
  std::vector<std::array<std::uint8_t, 3>> rgb(static_cast<std::size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int bg = ((x / kCheckerCell + y / kCheckerCell) % 2) ? 150 : 200;
      const Rgba& p = img.at(x / kPreviewScale, y / kPreviewScale);
      const auto mix = [&](int c) { return static_cast<std::uint8_t>((c * p.a + bg * (255 - p.a) + 127) / 255); };
      rgb[static_cast<std::size_t>(y * w + x)] = {mix(p.r), mix(p.g), mix(p.b)};
    }
  return encodePng(w, h, rgb);
}

// ---------------------------------------------------------------- files

struct Asset {
  const char* file;
  const char* preview;
  Image (*draw)();
  bool cursor;
};

const std::array<Asset, 4> kAssets{{
    {"expandir.ico", "expandir.png", drawExpand, false},
    {"contraer.ico", "contraer.png", drawCollapse, false},
    {"subir1.ico", "subir1.png", drawUp, false},
    {"mano.cur", "mano.png", drawHand, true},
}};

Bytes encodeAsset(const Asset& a, const Image& img) {
  return a.cursor ? encodeIcon(img, true, kHotX, kHotY) : encodeIcon(img, false);
}

bool readFile(const std::filesystem::path& path, Bytes& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool writeFile(const std::filesystem::path& path, const Bytes& data) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(out);
}

int generate(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir / "preview", ec);
  if (ec) {
    std::cerr << "cannot create " << (dir / "preview") << ": " << ec.message() << '\n';
    return 1;
  }
  for (const Asset& a : kAssets) {
    const Image img = a.draw();
    if (!writeFile(dir / a.file, encodeAsset(a, img)) || !writeFile(dir / "preview" / a.preview, encodePreview(img))) {
      std::cerr << "cannot write " << a.file << " into " << dir << '\n';
      return 1;
    }
  }
  return 0;
}

// ---------------------------------------------------------------- --check

struct Expectation {
  const char* file;
  int width, height;
  unsigned type;
  std::vector<std::pair<int, int>> opaque;       // pixels that must be solid
  std::vector<std::pair<int, int>> transparent;  // pixels that must be empty
};

// Properties of each drawing; the first and last points of each list probe
// the shape's body and its cut-outs, so a swapped or mis-drawn image fails.
const std::vector<Expectation>& expectations() {
  static const std::vector<Expectation> list{
      // clang-format off
      {"expandir.ico", 20, 20, 1, {{3, 10}, {10, 3}, {16, 10}, {10, 16}},
       {{0, 0}, {19, 19}, {10, 10}, {6, 9}, {10, 6}}},
      {"contraer.ico", 20, 20, 1, {{3, 10}, {10, 3}, {10, 6}, {10, 13}}, {{0, 0}, {19, 19}, {10, 10}, {6, 9}}},
      {"subir1.ico", 20, 17, 1, {{5, 2}, {2, 13}, {17, 13}, {10, 6}, {2, 10}}, {{0, 0}, {15, 1}, {10, 9}, {10, 10}}},
      {"mano.cur", 32, 32, 2, {{kHotX, kHotY}, {13, 10}, {18, 20}}, {{0, 0}, {31, 0}, {kHotX, kHotY - 1}}},
      // clang-format on
  };
  return list;
}

std::string checkIconContents(const Expectation& e, const DecodedIcon& icon) {
  const Image& img = icon.image;
  if (icon.type != e.type) return "wrong resource type " + std::to_string(icon.type);
  if (img.width != e.width || img.height != e.height)
    return "size is " + std::to_string(img.width) + "x" + std::to_string(img.height);
  for (auto [x, y] : e.opaque)
    if (img.at(x, y).a != 255) return "pixel " + std::to_string(x) + "," + std::to_string(y) + " should be opaque";
  for (auto [x, y] : e.transparent)
    if (img.at(x, y).a != 0) return "pixel " + std::to_string(x) + "," + std::to_string(y) + " should be transparent";

  if (e.type == 1) {
    if (icon.field1 != 1 || icon.field2 != 32) return "directory entry should say 1 plane, 32 bits";
    for (const Rgba& p : img.pixels)
      if (p.a != 0 && (p.r != kOrange.r || p.g != kOrange.g || p.b != kOrange.b))
        return "a visible pixel is not the exact orange";
    return "";
  }

  if (icon.field1 != kHotX || icon.field2 != kHotY)
    return "hot spot is " + std::to_string(icon.field1) + "," + std::to_string(icon.field2);
  for (const Rgba& p : img.pixels)
    if (p != kBlack && p != kWhite && p != kClear) return "cursor pixel that is not black, white or transparent";
  // The hot spot must be the very tip of the finger: the top opaque row is
  // the hot spot's row and is centred on it.
  int top = -1, left = img.width, right = -1;
  for (int y = 0; y < img.height && top < 0; ++y)
    for (int x = 0; x < img.width; ++x)
      if (img.at(x, y).a != 0) {
        top = y;
        left = std::min(left, x);
        right = std::max(right, x);
      }
  if (top != kHotY || left + right != 2 * kHotX) return "hot spot is not at the fingertip";
  // Every white pixel must be enclosed by outline: none touches the
  // transparent background directly.
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      if (img.at(x, y) != kWhite) continue;
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= img.width || ny >= img.height || img.at(nx, ny).a == 0)
          return "white pixel without outline at " + std::to_string(x) + "," + std::to_string(y);
      }
    }
  return "";
}

int check(const std::filesystem::path& dir) {
  int failures = 0;
  const auto fail = [&](const std::string& file, const std::string& why) {
    std::cerr << file << ": " << why << '\n';
    ++failures;
  };

  for (const Expectation& e : expectations()) {
    Bytes bytes;
    if (!readFile(dir / e.file, bytes)) {
      fail(e.file, "cannot read");
      continue;
    }
    DecodedIcon icon;
    std::string err = decodeIcon(bytes, icon);
    if (err.empty()) err = checkIconContents(e, icon);
    if (!err.empty()) {
      fail(e.file, err);
      continue;
    }
    const auto asset = std::find_if(kAssets.begin(), kAssets.end(),
                                    [&](const Asset& a) { return std::string_view(a.file) == e.file; });
    if (bytes != encodeAsset(*asset, asset->draw()))
      fail(e.file, "differs from the generator's current drawing; run kwomd_regenerate_images");

    Bytes png;
    unsigned pw = 0, ph = 0;
    const std::string previewName = std::string("preview/") + asset->preview;
    if (!readFile(dir / "preview" / asset->preview, png)) {
      fail(previewName, "cannot read");
    } else if (const std::string perr = verifyPng(png, pw, ph); !perr.empty()) {
      fail(previewName, perr);
    } else if (pw != static_cast<unsigned>(e.width * kPreviewScale) ||
               ph != static_cast<unsigned>(e.height * kPreviewScale)) {
      fail(previewName, "not an 8x enlargement");
    }
  }
  if (failures == 0) std::cout << "all images in " << dir << " are valid and up to date\n";
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "--check") return check(args[1]);
  if (args.size() == 1 && !args[0].starts_with("-")) return generate(args[0]);
  std::cerr << "usage: " << (argc > 0 ? argv[0] : "kwomd_make_images") << " OUTDIR | --check DIR\n";
  return 2;
}
