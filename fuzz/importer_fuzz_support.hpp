// What the importer fuzz targets share: a small destination for pictures.
#pragma once

#include <cstdint>
#include <vector>

#include "common/pixel_target.hpp"

// A 32-bit bottom-up destination of the given size, as an image request
// describes it.
struct FuzzFrame {
  FuzzFrame(int32_t width, int32_t height) : pixels(static_cast<size_t>(width) * height) {
    ImportImageRec request{};
    request.area = {width, height, 0, 0};
    request.rowBytes = width * 4;
    request.pixels = pixels.data();
    request.depth = 32;
    importers::PixelTarget::from(request, target);
  }
  std::vector<uint32_t> pixels;
  importers::PixelTarget target;
};
