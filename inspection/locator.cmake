list(APPEND SUBSYSTEM_SOURCES rotatedsearch.cpp shapemodel.cpp templatelocator.cpp)
# The search loops are vectorised; no contraction into fused multiply-adds,
# so every score is the same plain float sum on every build.
set_source_files_properties(shapemodel.cpp PROPERTIES COMPILE_OPTIONS "-O3;-ffp-contract=off")
