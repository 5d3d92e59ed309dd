#pragma once

#include <algorithm>
#include <vector>

// The middle value of a benchmark's runs (the upper middle for an even count); 0 for none.
inline double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
