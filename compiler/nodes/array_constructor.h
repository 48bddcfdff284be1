// [a, b, c..d]. The parser cannot know whether that is a set or an open array, so it builds a chain of constructor
// nodes. Only as the value of a call parameter does the chain stay; anywhere else its type check makes it a set.
#pragma once

#include "nodes/node.h"

// left..right as an element.
class tarrayconstructorrangenode : public tbinarynode {
public:
    static Owned<tarrayconstructorrangenode> create(NodePtr low, NodePtr high)
    {
        return new_node<tarrayconstructorrangenode>(arrayconstructrangen, std::move(low), std::move(high));
    }
    NodePtr typecheck() override;
    NodePtr first_pass() override;
};

// left: one element (missing in []), right: the rest. Only the head of the chain is passed and has a type.
class tarrayconstructornode : public tbinarynode {
public:
    static Owned<tarrayconstructornode> create(NodePtr element, NodePtr next = nullptr)
    {
        return new_node<tarrayconstructornode>(arrayconstructn, std::move(element), std::move(next));
    }

    ~tarrayconstructornode() override;

    tarrayconstructornode* next() const { return as<tarrayconstructornode>(right); }
    template <class Action>
    void for_each_element(Action action)
    {
        for (tarrayconstructornode* link = this; link && link->left; link = link->next())
            action(link->left);
    }

    void convert_array_constructor_elements(tdef* element_def);
    void typecheck_constructor_elements();
    bool holds_variant_records() const; // the elements are stored as those of an array of const

    NodePtr typecheck() override;
    NodePtr first_pass() override;
};
