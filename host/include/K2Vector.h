// The host's vector: a std::vector with the host's extra names.
#pragma once

#include "BaseTypes.h"

#include <algorithm>
#include <vector>

template <class T> class K2Vector : public std::vector<T>
{
public:
    using std::vector<T>::vector;

    int32 Length() const { return int32(this->size()); }
    bool16 IsEmpty() const { return this->empty(); }
    void Clear() { this->clear(); }
    void Append(const T& value) { this->push_back(value); }
    void Preallocate(int32 count)
    {
        if (count > 0)
            this->reserve(std::size_t(count));
    }
    // Index of the first element equal to value, -1 when there is none.
    int32 Location(const T& value) const
    {
        const auto it = std::find(this->begin(), this->end(), value);
        return it == this->end() ? -1 : int32(it - this->begin());
    }
    // Removes the element at index; an index out of range does nothing.
    void Remove(int32 index)
    {
        if (index >= 0 && index < Length())
            this->erase(this->begin() + index);
    }
    // Inserts before index; an index past the end appends, a negative one prepends.
    void Insert(int32 index, const T& value)
    {
        index = std::clamp(index, int32(0), Length());
        this->insert(this->begin() + index, value);
    }
};
