#pragma once
// The class name of a type without its namespaces or template arguments ("DynamicAssetManager"),
// as object names made for single instances carry it.
#include <string>
#include <typeinfo>

std::string SimpleTypeNameOf(const std::type_info& type);

template <class T>
const std::string& SimpleTypeName() {
    static const std::string name = SimpleTypeNameOf(typeid(T));
    return name;
}
