/*
 * Builds elements as trees of nodes and keeps a list of named styles in which identical automatic
 * ones share an entry. Name() turns a node into its key, looks it up, and returns the earlier name
 * or numbers a new one; Add() bypasses that lookup. Write() emits the list in insertion order and
 * so holds only what was registered before it runs.
 */
#include "odp/style_set.h"

namespace ppt95::odp {

Node &Node::Set(std::string attribute, std::string value) {
    attributes.emplace_back(std::move(attribute), std::move(value));
    return *this;
}

Node &Node::Child(std::string element) {
    // The returned reference points into the vector, so adding another child to the same node may
    // invalidate it.
    children.push_back(Node{std::move(element), {}, {}});
    return children.back();
}

void Node::Write(package::XmlWriter &xml) const {
    xml.Start(name.c_str());
    for (const auto &[attribute, value] : attributes) xml.Attribute(attribute.c_str(), value);
    for (const Node &child : children) child.Write(xml);
    xml.End();
}

std::string Node::Key() const {
    // Names and values hold no control characters: these separate them.
    std::string key = name;
    for (const auto &[attribute, value] : attributes) {
        key += '\x01';
        key += attribute;
        key += '\x02';
        key += value;
    }
    for (const Node &child : children) {
        key += '\x03';
        key += child.Key();
        key += '\x04';
    }
    return key;
}

std::string StyleSet::Name(const Node &style, const std::string &prefix, const char *nameAttribute) {
    std::string key = prefix;
    key += '\x05';
    key += style.Key();
    if (const auto found = byKey_.find(key); found != byKey_.end()) return styles_[found->second].name;
    const std::string name = prefix + std::to_string(++numbers_[prefix]);
    // The size is the index push_back is about to fill, so this has to come first.
    byKey_.emplace(key, styles_.size());
    styles_.push_back(Named{style, name, nameAttribute});
    return name;
}

void StyleSet::Add(const Node &style, const std::string &name, const char *nameAttribute) {
    styles_.push_back(Named{style, name, nameAttribute});
}

void StyleSet::Write(package::XmlWriter &xml) const {
    for (const Named &named : styles_) {
        // The name goes into a copy; the stored node stays nameless.
        Node style = named.style;
        style.attributes.insert(style.attributes.begin(), {named.nameAttribute, named.name});
        style.Write(xml);
    }
}

}  // namespace ppt95::odp
