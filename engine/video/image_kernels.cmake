# Image kernels: gamma, the 3 x 3 median, the 3 x 3 convolution of the
# utility record with DoBlur and DoGaussian, and the blur of 8-bit masks.
luma_module(luma_image_kernels
  SOURCES
    gamma.cpp
    median.cpp
    convolution.cpp
    mask_blur.cpp
  DEPS luma_ppix luma_pixel_copy luma_worker_threads luma_globals luma_memory)
