#pragma once
// The words the benchmarks' mixed regions start with, by check: the blob's
// grey window in parameter A, the black area's maximum grey and the defect
// comparison's sensitivity in the lower limit. The upper limits each bench
// sets itself.

#include "inspection/cammersingleton.h"

struct MixedRegionWords {
    int kind;
    int paramA;
    int lower;
};

inline const MixedRegionWords &mixedRegionWords(int kind)
{
    static const MixedRegionWords rows[] = {
        {FUNC_DEFECT, 3, 20},
        {FUNC_BLOB, 0x5078, 170},
        {FUNC_BLACK_AREA, 3, 60},
    };
    static const MixedRegionWords others{FUNC_NONE, 3, 170};
    for (const MixedRegionWords &row : rows)
        if (row.kind == kind)
            return row;
    return others;
}
