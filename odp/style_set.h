// Styles as OpenDocument wants them: each distinct one written once under a
// name of its own, every object naming the style it shares with the others
// that look the same.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "package/xml_writer.h"

namespace ppt95::odp {

// An element with its attributes and children, built before it is written.
struct Node {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<Node> children;

    Node &Set(std::string attribute, std::string value);
    Node &Child(std::string element);  // a new child, to fill in
    void Write(package::XmlWriter &xml) const;
    std::string Key() const;  // the same for nodes that write the same
};

// Named styles of one document part in the order they were first asked for.
class StyleSet {
public:
    // The name of a style that writes as `style` (less its name): a new
    // one, PREFIX and a number, or the one already given to its twin.
    // `nameAttribute` is the attribute that carries the name.
    std::string Name(const Node &style, const std::string &prefix, const char *nameAttribute = "style:name");

    // A style under a name of its own choosing, for the styles every package declares.
    void Add(const Node &style, const std::string &name, const char *nameAttribute);

    // Every style, each with its name as its first attribute.
    void Write(package::XmlWriter &xml) const;
    bool empty() const { return styles_.empty(); }

private:
    struct Named {
        Node style;
        std::string name;
        std::string nameAttribute;
    };
    std::vector<Named> styles_;
    std::map<std::string, size_t> byKey_;
    std::map<std::string, int> numbers_;  // the last number by prefix
};

}  // namespace ppt95::odp
