#pragma once
// A name-keyed table that walks in the order its entries were added, as the description files list
// them (bundle preloading and asset lookup take "the first bundle in table order").
#include <map>
#include <string>
#include <utility>
#include <vector>

template <class V>
class OrderedTable {
public:
    bool empty() const { return m_order.empty(); }
    std::size_t size() const { return m_order.size(); }
    bool contains(const std::string& key) const { return m_index.count(key) != 0; }
    // Adds or replaces; a replaced entry keeps its place.
    V& set(const std::string& key, V value) {
        auto it = m_index.find(key);
        if (it != m_index.end()) return m_order[it->second].second = std::move(value);
        m_index.emplace(key, m_order.size());
        m_order.emplace_back(key, std::move(value));
        return m_order.back().second;
    }
    const V* find(const std::string& key) const {
        auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &m_order[it->second].second;
    }
    V* find(const std::string& key) {
        auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &m_order[it->second].second;
    }
    auto begin() const { return m_order.begin(); }
    auto end() const { return m_order.end(); }

private:
    std::vector<std::pair<std::string, V>> m_order;
    std::map<std::string, std::size_t> m_index;
};
