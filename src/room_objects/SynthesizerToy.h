#pragma once
// The matching machine's recipes: the pet table's bred rows ("a#b" in `value`) as parent pairs with
// their result. The machine itself stands in the room later; the hint bubble and the egg shop already
// read the recipes. Main thread.
#include <string>
#include <vector>

class SynthesizerToy {
public:
    class AnimCompositeData {
    public:
        std::string ani1, ani2, _result;

        // Either order of the two parents.
        bool CanComposite(const std::string& p1, const std::string& p2) const {
            return (ani1 == p1 && ani2 == p2) || (ani1 == p2 && ani2 == p1);
        }
        bool HasAny(const std::string& parent) const { return parent == ani1 || parent == ani2; }
        const std::string& GetOther(const std::string& parent) const { return ani1 == parent ? ani2 : ani1; }
        const std::string& GetResult() const { return _result; }
        void SetParent(const std::string& p1, const std::string& p2) {
            ani1 = p1;
            ani2 = p2;
        }
    };

    // Every row of type 3 of the current pet table, in table order; a value without "#" gives a recipe
    // with an empty second parent (logged), which nothing matches.
    static std::vector<AnimCompositeData> CollectPairData();
};
