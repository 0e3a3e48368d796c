/*
 * Collects the file's shapes and bitmaps by id, then walks the chosen frame's display list and
 * draws each placement through one cairo context. Coordinates stay in twips, and the context's
 * matrices turn them into pixels. The context's save/restore stack is shared: each mask in force
 * keeps one level open to hold its clip, and each drawn shape opens and closes its own level above
 * those. Saves and restores must therefore stay paired on every path through the loop.
 */
#pragma once
// Paints a frame of a SWF file read by the test reader on a cairo image surface, so that the
// tests can compare it with the renderer's own raster: shapes filled even-odd with their solid
// colour or bitmap, then stroked with their line style.

#include "render/SwfReader.h"

#include <cairo.h>

#include <functional>
#include <map>

namespace kx::test {

// Decodes the data of a DefineBitsJPEG2 tag; nullptr when it cannot.
using SwfJpegDecoder = std::function<cairo_surface_t*(const std::string& jpeg)>;

// The frame `index` at one pixel per 20 twips on white; the caller destroys the surface.
inline cairo_surface_t* PaintSwfFrame(const SwfFile& file, std::size_t index, const SwfJpegDecoder& decodeJpeg)
{
    const int width = (file.xMax - file.xMin) / 20, height = (file.yMax - file.yMin) / 20;
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cairo = cairo_create(target);
    cairo_set_source_rgb(cairo, 1, 1, 1);
    cairo_paint(cairo);
    std::map<int, SwfShapeInfo> shapes;
    std::map<int, cairo_surface_t*> bitmaps;
    for (const SwfTagInfo& tag : file.tags) {
        if (tag.code == 2) {
            const SwfShapeInfo shape = ReadShape(tag.body);
            shapes[shape.id] = shape;
        } else if (tag.code == 21 || tag.code == 36) {
            const SwfBitmapInfo bitmap = ReadBitmap(tag);
            cairo_surface_t* surface = nullptr;
            if (bitmap.valid && !bitmap.jpeg.empty()) {
                // The decoder hands over its surface, which is destroyed at the end with the
                // others. A null result is not registered, so fills that use this bitmap paint
                // nothing.
                surface = decodeJpeg(bitmap.jpeg);
            } else if (bitmap.valid) {
                surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height);
                unsigned char* data = cairo_image_surface_get_data(surface);
                const int stride = cairo_image_surface_get_stride(surface);
                for (int y = 0; y < bitmap.height; ++y)
                    for (int x = 0; x < bitmap.width; ++x) {
                        // Source pixels are packed as A, R, G, B bytes, while cairo wants a
                        // native-endian word with alpha on top: bytes 80 40 20 10 (hex) become
                        // 0x80402010. Colours are copied as they are, so they must already be
                        // premultiplied, as ARGB32 requires.
                        const auto* p = reinterpret_cast<const unsigned char*>(&bitmap.argb[static_cast<std::size_t>((y * bitmap.width + x) * 4)]);
                        reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = std::uint32_t(p[0]) << 24
                            | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
                    }
                // Cairo has to be told about pixels written behind its back.
                cairo_surface_mark_dirty(surface);
            }
            if (surface != nullptr)
                bitmaps[bitmap.id] = surface;
        }
    }
    const auto lists = DisplayLists(file);
    cairo_scale(cairo, 1 / 20.0, 1 / 20.0); // twips
    std::vector<int> masks; // clip depths of the masks in force, innermost last
    // An index past the last frame gives an empty list, and so a plain white surface.
    for (const SwfPlacement& place : index < lists.size() ? lists[index] : std::vector<SwfPlacement>()) {
        // Relies on placements coming in ascending depth. A mask with clip depth 5 still clips
        // depth 5 and ends at depth 6. This runs before the skip below, so an unknown or invalid
        // shape still ends masks.
        while (!masks.empty() && place.depth > masks.back()) {
            cairo_restore(cairo);
            masks.pop_back();
        }
        auto found = shapes.find(place.characterId);
        if (found == shapes.end() || !found->second.valid)
            continue;
        const SwfShapeInfo& shape = found->second;
        cairo_save(cairo);
        cairo_matrix_t m;
        cairo_matrix_init(&m, place.matrix.a, place.matrix.b, place.matrix.c, place.matrix.d, place.matrix.tx, place.matrix.ty);
        cairo_transform(cairo, &m);
        // Builds the path in shape units from the subpaths that have a fill, or a line when
        // `filled` is false; style index 0 means none.
        auto addPath = [&](bool filled) {
            cairo_new_path(cairo);
            for (const SwfSubpath& s : shape.subpaths) {
                if ((filled ? s.fill0 : s.line) == 0)
                    continue;
                cairo_move_to(cairo, s.startX, s.startY);
                double x = s.startX, y = s.startY;
                for (const SwfEdgeRecord& e : s.edges) {
                    // Each cubic control point lies two thirds of the way from an end to the
                    // quadratic's control: 0, 30, 60 gives 20 and 40.
                    if (e.curved) // the quadratic as the cubic of the same curve
                        cairo_curve_to(cairo, x + 2.0 / 3 * (e.controlX - x), y + 2.0 / 3 * (e.controlY - y),
                            e.x + 2.0 / 3 * (e.controlX - e.x), e.y + 2.0 / 3 * (e.controlY - e.y), e.x, e.y);
                    else
                        cairo_line_to(cairo, e.x, e.y);
                    x = e.x, y = e.y;
                }
            }
        };
        if (place.clipDepth > 0) {
            // A mask: its filled area clips the depths up to its clip depth.
            addPath(true);
            // The path survives a restore, as it is not part of the saved state, so this drops
            // only the placement matrix. The new save stays open to hold the clip, and the
            // `continue` skips the restore at the loop's end.
            cairo_restore(cairo);
            cairo_save(cairo);
            cairo_set_fill_rule(cairo, CAIRO_FILL_RULE_EVEN_ODD);
            cairo_clip(cairo);
            masks.push_back(place.clipDepth);
            continue;
        }
        if (!shape.fills.empty()) {
            const SwfFillStyle& fill = shape.fills.front();
            addPath(true);
            cairo_set_fill_rule(cairo, CAIRO_FILL_RULE_EVEN_ODD);
            if (fill.type == 0) {
                cairo_set_source_rgb(cairo, (fill.rgb >> 16 & 0xFF) / 255.0, (fill.rgb >> 8 & 0xFF) / 255.0, (fill.rgb & 0xFF) / 255.0);
                cairo_fill(cairo);
            } else if (bitmaps.count(fill.bitmapId) != 0) {
                // The bitmap is painted through the shape as a clip. The fill matrix maps bitmap
                // pixels to shape units and must be set before the source, which is fixed to the
                // matrix in force at that moment. Padding repeats the edge pixels beyond the
                // bitmap. The inner restore removes clip and matrix before the stroke.
                cairo_save(cairo);
                cairo_clip(cairo);
                cairo_matrix_t b;
                cairo_matrix_init(&b, fill.matrix.a, fill.matrix.b, fill.matrix.c, fill.matrix.d, fill.matrix.tx, fill.matrix.ty);
                cairo_transform(cairo, &b);
                cairo_set_source_surface(cairo, bitmaps[fill.bitmapId], 0, 0);
                cairo_pattern_set_extend(cairo_get_source(cairo), CAIRO_EXTEND_PAD);
                cairo_paint(cairo);
                cairo_restore(cairo);
            }
        }
        if (!shape.lines.empty()) {
            const SwfLineStyle& line = shape.lines.front();
            // Filling or clipping consumed the earlier path, and the stroked subpaths may differ.
            // The width is in shape units too: 20 gives one pixel when the placement does not
            // scale.
            addPath(false);
            cairo_set_line_width(cairo, line.width);
            cairo_set_line_join(cairo, CAIRO_LINE_JOIN_MITER);
            cairo_set_source_rgb(cairo, (line.rgb >> 16 & 0xFF) / 255.0, (line.rgb >> 8 & 0xFF) / 255.0, (line.rgb & 0xFF) / 255.0);
            cairo_stroke(cairo);
        }
        cairo_restore(cairo);
    }
    // Closes the masks that last to the end of the list.
    for (; !masks.empty(); masks.pop_back())
        cairo_restore(cairo);
    for (auto& [id, surface] : bitmaps)
        cairo_surface_destroy(surface);
    // Drops only the context's own reference to the target; the caller's remains.
    cairo_destroy(cairo);
    return target;
}

} // namespace kx::test
