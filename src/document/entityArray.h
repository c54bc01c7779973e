#pragma once
// The selection array: an ordered list of entity pointers (not owned).

#include "document/linkedList.h"

#include <cstddef>
#include <vector>

class entity;

class entityArray {
  public:
    void add(entity* e) { list.push_back(e); }
    void removeAt(std::size_t n);
    void clear() { list.clear(); }
    std::size_t indexOf(const entity* e) const;
    entity* at(std::size_t n) const;
    std::size_t num() const { return list.size(); }
    bool empty() const { return list.empty(); }
    const std::vector<entity*>& items() const { return list; }

  private:
    std::vector<entity*> list;
};
