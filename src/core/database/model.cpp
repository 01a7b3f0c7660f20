/*
 * Implements the node tree and the database's lookups over it. Each node owns its children through
 * unique_ptr, and insertChild and takeChild keep the child's back pointer to its container in
 * step. Every search here is a linear scan, and every positional query walks the tree again on
 * each call. The clearing functions release the things that are pointed at only after the things
 * that point at them.
 */
#include "database/model.h"

#include "database/included_file_copies.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>

namespace lexora {

int Node::level() const
{
    int level = 0;
    // parent() returns nullptr once the invisible container is reached, so a top-level node gives
    // 0 and its child gives 1.
    for (const Node *p = parent(); p; p = p->parent())
        ++level;
    return level;
}

int Node::indexInParent() const
{
    // A node that has not been inserted yet has no container. A top-level node still gets its
    // position, because m_parent is the container.
    if (!m_parent)
        return -1;
    const auto &siblings = m_parent->m_children;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return int(i);
    return -1;
}

bool Node::isAncestorOf(const Node *node) const
{
    // The walk starts at node's container, so no node counts as its own ancestor. The invisible
    // container is an ancestor of every node in the tree.
    for (const Node *p = node ? node->m_parent : nullptr; p; p = p->m_parent)
        if (p == this)
            return true;
    return false;
}

Node *Node::appendChild(Text name)
{
    return insertChild(childCount(), std::make_unique<Node>(std::move(name)));
}

Node *Node::insertChild(int index, std::unique_ptr<Node> node)
{
    // index must lie within 0..childCount(). The raw pointer is taken before the move empties
    // node.
    node->m_parent = this;
    Node *raw = node.get();
    m_children.insert(m_children.begin() + index, std::move(node));
    return raw;
}

std::unique_ptr<Node> Node::takeChild(int index)
{
    // Moving the node out before erase keeps it alive. The caller then owns the whole subtree.
    std::unique_ptr<Node> node = std::move(m_children[std::size_t(index)]);
    m_children.erase(m_children.begin() + index);
    node->m_parent = nullptr;
    return node;
}

std::vector<Node *> Node::childPointers() const
{
    std::vector<Node *> nodes;
    nodes.reserve(m_children.size());
    for (const auto &child : m_children)
        nodes.push_back(child.get());
    return nodes;
}

void Node::arrangeChildren(int first, const std::vector<Node *> &nodes)
{
    const auto begin = m_children.begin() + first;
    std::unordered_map<const Node *, std::size_t> position;
    position.reserve(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i)
        position.emplace(nodes[i], i);
    // Each node in nodes gets its rank, and the range is sorted by it. at() throws when a child is
    // missing from nodes.
    std::sort(begin, begin + qsizetype(nodes.size()), [&](const auto &a, const auto &b) {
        return position.at(a.get()) < position.at(b.get());
    });
}

void Node::rotateChildren(int first, int last, bool firstToEnd)
{
    const auto begin = m_children.begin() + first;
    const auto end = m_children.begin() + last + 1;
    // For A B C at 0..2, firstToEnd gives B C A, and otherwise C A B.
    if (firstToEnd)
        std::rotate(begin, begin + 1, end);
    else
        std::rotate(begin, end - 1, end);
}

quint64 newIncludedFileSerial()
{
    // The counter is atomic, so calls from different threads get distinct serials. The first
    // serial is 1.
    static std::atomic<quint64> last{0};
    return ++last;
}

Database::Database() = default;

Database::~Database() = default;

int Database::templateIndex(int list, const TTemplate *tmpl) const
{
    const auto &v = templates(list);
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i].get() == tmpl)
            return int(i);
    return -1;
}

Node *Database::FindChildNode(Node *parent, const Text &name, bool create)
{
    Node &container = childrenOf(parent);
    for (Node &child : container.children())
        if (child.name() == name)
            return &child;
    return create ? container.appendChild(name) : nullptr;
}

TTemplate *Database::FindTemplate(int list, const Text &name) const
{
    for (const auto &t : templates(list))
        if (t->Name == name)
            return t.get();
    return nullptr;
}

TInclFile *Database::FindIncludedFile(const Text &name) const
{
    for (const auto &f : IncludedFiles)
        if (f->Name == name)
            return f.get();
    return nullptr;
}

namespace {

// The nodes below top in depth-first pre-order, as Node * or as const Node *.
template <class N>
std::vector<N *> nodesBelow(N &top)
{
    std::vector<N *> out;
    std::vector<N *> stack{&top};
    while (!stack.empty()) {
        N *n = stack.back();
        stack.pop_back();
        if (n != &top)
            out.push_back(n);
        // Children are pushed in reverse, so child 0 pops first: A with children B and C yields A,
        // B, C.
        for (int i = n->childCount() - 1; i >= 0; --i)
            stack.push_back(n->child(i));
    }
    return out;
}

} // namespace

std::vector<const Node *> Database::preorder() const
{
    return nodesBelow(m_topLevel);
}

std::vector<Node *> Database::preorder()
{
    return nodesBelow(m_topLevel);
}

int Database::absoluteIndex(const Node *node) const
{
    // Each call builds the full pre-order again, so its cost grows with the tree.
    const std::vector<const Node *> all = preorder();
    auto it = std::find(all.begin(), all.end(), node);
    return it == all.end() ? -1 : int(it - all.begin());
}

void Database::FreeDatabaseData()
{
    // Items are freed first, since they point into the template lists cleared next.
    for (Node *n : preorder())
        n->setItem(nullptr);
    HTMLTemplates.clear();
    CSSTemplates.clear();
    DefaultHTMLTemplate = nullptr;
    DefaultCSSTemplate = nullptr;
    removeCopies(*this);
    IncludedFiles.clear();
}

void Database::ClearDatabase()
{
    Encrypted = false;
    Encryption = EncryptionMode::Compatible;
    Password.clear();
    StrongKeyCache.reset();
    // TrayNodes is emptied before the tree, because its pointers refer to nodes deleted below.
    TrayNodes.clear();
    FreeDatabaseData();
    while (m_topLevel.childCount() > 0)
        m_topLevel.takeChild(m_topLevel.childCount() - 1);
}

} // namespace lexora
