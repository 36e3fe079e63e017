/*
 * Draws brush stamps, small motifs and patterned tiles by evaluating formulas for each pixel, and
 * wraps them in build jobs. PenImageJobs collects picture paths from the rows and makes one job
 * per distinct path; when a job runs, PenPicture reads the kind and numbers out of the file name
 * and passes them to Brush, Frame or Pattern, which paint through Draw. Many shapes are described
 * by a signed distance, negative inside, that Edge turns into alpha. No random source or clock is
 * used, so a file name gives the same picture each time.
 */
#include "PenImages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <stdexcept>

#include "ContentHash.h"

namespace content {
namespace {

constexpr float kPi = 3.14159265f;

// A deterministic value in [0, 1) for a pixel and a seed: the grain of crayons and glitter.
float Noise(int x, int y, std::uint32_t seed) {
    // Unsigned arithmetic wraps by definition, which the mixing relies on. The low 24 bits divided
    // by 2^24 fit a float exactly, so the result cannot round up to 1.
    std::uint32_t h = seed * 0x9e3779b9u ^ std::uint32_t(x) * 0x85ebca6bu ^ std::uint32_t(y) * 0xc2b2ae35u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return float(h & 0xffffff) / float(0x1000000);
}

std::uint32_t Seed(const std::string& text) {
    std::uint32_t h = 2166136261u;
    for (char c : text) h = (h ^ std::uint8_t(c)) * 16777619u;
    return h;
}

struct Rgb {
    float r, g, b;
};

Rgb Hue(float hue, float saturation = 0.75f, float value = 0.95f) {
    const float h = std::fmod(hue, 1.0f) * 6, x = 1 - std::fabs(std::fmod(h, 2.0f) - 1);
    Rgb c{0, 0, 0};
    switch (int(h)) {
    case 0: c = {1, x, 0}; break;
    case 1: c = {x, 1, 0}; break;
    case 2: c = {0, 1, x}; break;
    case 3: c = {0, x, 1}; break;
    case 4: c = {x, 0, 1}; break;
    default: c = {1, 0, x}; break;
    }
    auto mix = [&](float v) { return value * (1 - saturation + saturation * v); };
    return {mix(c.r), mix(c.g), mix(c.b)};
}

// Fills a picture from a function of the pixel centre in [-1, 1] (y up) giving colour and alpha.
Image Draw(int size, const std::function<void(float x, float y, int px, int py, Rgb& c, float& a)>& f) {
    Image img;
    img.width = img.height = size;
    img.rgba.assign(std::size_t(size) * size * 4, 0);
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            // Sampling at pixel centres keeps shapes symmetric: at size 64 the first column is x =
            // -0.984 and the last 0.984. Row 0 is the top, so y is flipped.
            const float x = (px + 0.5f) / size * 2 - 1, y = 1 - (py + 0.5f) / size * 2;
            Rgb c{1, 1, 1};
            float a = 0;
            f(x, y, px, py, c, a);
            std::uint8_t* p = &img.rgba[(std::size_t(py) * size + px) * 4];
            // Clamping comes before the cast, since a shade above 1 would otherwise wrap round to
            // a dark byte.
            auto q = [](float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
            p[0] = q(c.r), p[1] = q(c.g), p[2] = q(c.b), p[3] = q(a);
        }
    return img;
}

// Coverage of an edge at signed distance d (inside negative), over about a pixel of a 64 picture.
float Edge(float d, float soft = 0.04f) { return std::clamp(0.5f - d / soft, 0.0f, 1.0f); }

float StarDistance(float x, float y, int points, float inner) {
    // Adding 8 pi keeps the argument of fmod positive, because atan2 can be negative. The quarter
    // turn makes a tip point straight up when the number of points is odd.
    const float r = std::sqrt(x * x + y * y), a = std::atan2(y, x) + kPi / 2;
    const float sector = 2 * kPi / float(points);
    const float t = std::fabs(std::fmod(a + 8 * kPi, sector) / sector * 2 - 1); // 0 at a tip, 1 between
    // The outline radius falls in a straight line from 1 at a tip to inner between tips, so the
    // result is a gap along the ray, not the shortest distance to the edge.
    const float edge = inner + (1 - inner) * (1 - t);
    return r - edge;
}

// Each stamp sets alpha only and keeps the white that Draw starts from, so it carries no colour. A
// number without a case, such as 5, throws.
Image Brush(int number) {
    switch (number) {
    case 1: // soft disc: the paint bucket's round stamp, fading out
        return Draw(64, [](float x, float y, int, int, Rgb&, float& a) {
            const float r = std::sqrt(x * x + y * y);
            a = std::clamp(1 - r, 0.0f, 1.0f);
            a = a * a * (3 - 2 * a);
        });
    case 2: // crayon grain: a disc with the paper showing through
        return Draw(64, [](float x, float y, int px, int py, Rgb&, float& a) {
            const float r = std::sqrt(x * x + y * y);
            a = Edge(r - 0.92f) * (Noise(px, py, 2) < 0.72f ? 1.0f : 0.25f);
        });
    case 3: // star
        return Draw(64, [](float x, float y, int, int, Rgb&, float& a) { a = Edge(StarDistance(x, y, 5, 0.45f) + 0.06f); });
    case 4: // speckle: the spray's scattered dots, thinning out to the rim
        return Draw(64, [](float x, float y, int px, int py, Rgb&, float& a) {
            const float r = std::sqrt(x * x + y * y);
            a = r < 0.95f && Noise(px, py, 4) < 0.45f * (1 - r) ? 1.0f : 0.0f;
        });
    case 6: // hard disc
        return Draw(64, [](float x, float y, int, int, Rgb&, float& a) { a = Edge(std::sqrt(x * x + y * y) - 0.94f); });
    case 7: // watercolour: a pale wash with a darker rim where the water dried
        return Draw(64, [](float x, float y, int px, int py, Rgb&, float& a) {
            const float wobble = 0.06f * std::sin(std::atan2(y, x) * 5) + 0.03f * (Noise(px / 4, py / 4, 7) - 0.5f);
            const float r = std::sqrt(x * x + y * y) - wobble;
            // Alpha is 0.45 up to radius 0.55 and climbs to 0.95 at 0.85, just before Edge cuts
            // the disc off around 0.86.
            a = Edge(r - 0.86f, 0.08f) * (0.45f + 0.5f * std::clamp((r - 0.55f) / 0.3f, 0.0f, 1.0f));
        });
    default: throw std::runtime_error("no brush picture " + std::to_string(number));
    }
}

// Ten motifs for the picture pens: no two frames of one pen look alike.
constexpr int kMotifs = 10;
float MotifDistance(int motif, float x, float y) {
    // Distances combine by simple rules: min joins shapes, max keeps their overlap, and a negated
    // distance cuts a shape out, as the moon's second disc does. A new case needs kMotifs raised,
    // or Frame's modulo will not reach it.
    switch (motif) {
    case 0: { // heart
        const float hx = x * 1.1f, hy = y * 1.1f + 0.15f;
        const float q = hx * hx + hy * hy - 0.6f;
        // The sign of this polynomial tells inside from outside, but its size is no distance, so
        // Frame compares motif 0 with 0 and does not use Edge.
        return q * q * q - hx * hx * hy * hy * hy;
    }
    case 1: return StarDistance(x, y, 5, 0.45f) + 0.05f; // star
    case 2: { // flower: five petals round a middle
        float d = std::sqrt(x * x + y * y) - 0.3f;
        for (int i = 0; i < 5; ++i) {
            const float a = float(i) / 5 * 2 * kPi;
            d = std::min(d, std::hypot(x - 0.5f * std::cos(a), y - 0.5f * std::sin(a)) - 0.3f);
        }
        return d;
    }
    case 3: return std::max(std::hypot(x, y) - 0.85f, 0.7f - std::hypot(x - 0.35f, y - 0.2f)); // moon
    case 4: { // drop
        const float body = std::hypot(x, y + 0.3f) - 0.55f;
        const float tip = std::max(std::fabs(x) * 1.4f + (y - 0.85f) * 0.8f, -y - 0.3f);
        return std::min(body, tip);
    }
    case 5: return std::fabs(x) + std::fabs(y) - 0.85f; // diamond
    case 6: return std::fabs(std::hypot(x, y) - 0.62f) - 0.2f; // ring
    case 7: // cloud
        return std::min({std::hypot(x + 0.4f, y + 0.1f) - 0.4f, std::hypot(x - 0.35f, y + 0.15f) - 0.42f,
                         std::hypot(x, y - 0.2f) - 0.5f, std::max(std::fabs(x) - 0.75f, std::fabs(y + 0.3f) - 0.25f)});
    case 8: { // sun: a disc with rays
        const float disc = std::hypot(x, y) - 0.45f;
        const float rays = StarDistance(x, y, 12, 0.55f) + 0.1f;
        return std::min(disc, rays);
    }
    default: { // leaf: two arcs meeting at the tips
        const float a = std::hypot(x - 0.55f, y + 0.55f) - 1.05f, b = std::hypot(x + 0.55f, y - 0.55f) - 1.05f;
        return std::max(a, b);
    }
    }
}

Image Frame(int pen, int frame) {
    // Pen 41, frame 2 gives 124 % 10 = 4, the drop. The next frame moves on by one motif, so ten
    // frames in a row differ in shape.
    const int motif = (pen * 3 + frame - 1) % kMotifs;
    const Rgb colour = Hue(float(pen) * 0.137f + float(frame) * 0.29f);
    return Draw(48, [&](float x, float y, int, int, Rgb& c, float& a) {
        const float d = MotifDistance(motif, x, y);
        a = motif == 0 ? (d <= 0 ? 1.0f : 0.0f) : Edge(d, 0.05f);
        // A lighter middle and a darker rim, so the motif reads on any picture.
        const float shade = motif == 0 ? 1.0f : std::clamp(1.15f + d * 1.5f, 0.7f, 1.15f);
        c = {colour.r * shade, colour.g * shade, colour.b * shade};
    });
}

// An opaque pattern of its own for every source picture: its kind and colours come from its number.
Image Pattern(const std::string& family, int number) {
    // Hue, kind and sparkle positions come from this one seed, so changing the hash or the
    // multiplier repaints the patterns.
    const std::uint32_t seed = Seed(family) + std::uint32_t(number) * 7919u;
    const Rgb a = Hue(float(seed % 997) / 997.0f), b = Hue(float(seed % 997) / 997.0f + 0.45f, 0.5f, 1.0f);
    const int kind = int(seed % 6), size = family == "colorPic" ? 64 : 128;
    const bool glitter = family == "glitterPic" || family == "colorPic";
    return Draw(size, [&](float x, float y, int px, int py, Rgb& c, float& alpha) {
        alpha = 1;
        // The picture is cut into 8 by 8 cells, 16 pixels wide at size 128 and 8 at size 64; fmod
        // by 1 or 2 then repeats a shape every one or two cells.
        const float u = float(px) / size * 8, v = float(py) / size * 8;
        bool second = false;
        switch (kind) {
        case 0: second = int(std::floor(u + v)) % 2 == 0; break; // stripes
        case 1: second = (int(u) + int(v)) % 2 == 0; break; // checks
        case 2: second = std::hypot(std::fmod(u, 1.0f) - 0.5f, std::fmod(v, 1.0f) - 0.5f) < 0.3f; break; // dots
        case 3: second = std::fmod(v + 0.5f * std::fabs(std::fmod(u, 2.0f) - 1), 1.0f) < 0.4f; break; // zigzag
        case 4: second = StarDistance(std::fmod(u, 2.0f) - 1, std::fmod(v, 2.0f) - 1, 5, 0.45f) < 0; break; // stars
        default: second = std::fmod(v + 0.3f * std::sin(u * 1.6f), 1.0f) < 0.45f; break; // waves
        }
        c = second ? b : a;
        (void)x, (void)y;
        if (glitter && Noise(px, py, seed) > 0.93f) c = {1, 1, 1}; // sparkles
    });
}

// "meituPic41_02.png" -> 41 and 2; "colorPic02.png" -> 2; "brush07.png" -> 7.
int NumberAfter(const std::string& name, const std::string& prefix, std::size_t& end) {
    // The caller must have checked the prefix, as only its length is used here. The index left in
    // end counts from the start of the name passed in.
    std::size_t i = prefix.size(), start = i;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i;
    if (i == start) throw std::runtime_error("no pen picture \"" + name + "\"");
    end = i;
    return std::stoi(name.substr(start, i - start));
}

bool StartsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

std::string FileOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('|', start);
        if (end == std::string::npos) end = text.size();
        // Empty pieces are dropped, so "a||b|" gives a and b, and an empty text gives none.
        if (end > start) out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

} // namespace

Image PenPicture(const std::string& fileName) {
    if (fileName.size() < 5 || fileName.substr(fileName.size() - 4) != ".png") throw std::runtime_error("no pen picture \"" + fileName + "\"");
    std::size_t end = 0;
    if (StartsWith(fileName, "brush")) return Brush(NumberAfter(fileName, "brush", end));
    if (StartsWith(fileName, "meituPic")) {
        const int pen = NumberAfter(fileName, "meituPic", end);
        if (end >= fileName.size() || fileName[end] != '_') throw std::runtime_error("no pen picture \"" + fileName + "\"");
        // For "meituPic41_02.png" end was 10, the place of the "_", so the rest "02.png" is read
        // with an empty prefix and gives frame 2.
        const int frame = NumberAfter(fileName.substr(end + 1), "", end);
        return Frame(pen, frame);
    }
    for (const char* family : {"colorPic", "pantter", "glitterPic"})
        if (StartsWith(fileName, family)) return Pattern(family, NumberAfter(fileName, family, end));
    throw std::runtime_error("no pen picture \"" + fileName + "\"");
}

std::vector<BuildJob> PenImageJobs(const nlohmann::json& rule, const std::vector<Row>& rows, const std::string& stamp,
                                   const Destination& to, const std::string& root) {
    const std::string name = rule.value("name", "pen images");
    std::vector<BuildJob> jobs;
    std::set<std::string> made;
    auto add = [&](const std::string& path, bool asBytes) {
        if (!made.insert(path).second) return;
        BuildJob job;
        job.key = "rule " + name + ": " + path;
        // The fingerprint leaves out the row because the picture depends on the file name alone;
        // other columns of the row can change without changing it.
        job.fingerprint = ContentHash().Add(stamp).Add(rule.dump()).Add(path).Hex();
        job.to = to;
        // Drawing is put off until the job runs, so the lambda holds its own copies of path and
        // asBytes. A bad file name therefore throws from the job, not while the jobs are listed.
        job.make = [path, asBytes]() {
            auto png = EncodeImagePng(PenPicture(FileOf(path)));
            if (png.empty()) throw std::runtime_error("PNG encoding failed");
            // The pattern pens read their source through the image cache as bytes.
            if (asBytes) return std::vector<Produced>{{path + ".bytes", "TextAsset", std::move(png)}};
            return std::vector<Produced>{{path, "Texture2D", std::move(png)}};
        };
        jobs.push_back(std::move(job));
    };
    for (const Row& row : rows) {
        const std::string* dic = row.Find("penTexturesDic");
        const std::string* names = row.Find("penTexturesName");
        const std::string* source = row.Find("sourceTexPath");
        const std::string* type = row.Find("penTypeId");
        if (!dic || !names || !source || !type) throw std::runtime_error("\"penimage\" reads the rows of the \"Pen\" table");
        // The pieces are joined without a separator, so penTexturesDic has to bring its own
        // closing "/".
        for (const std::string& image : Split(*names)) add(root + *dic + image, false);
        if (!source->empty() && *source != "self") add(root + *source, *type == "7" || *type == "8");
    }
    return jobs;
}

} // namespace content
