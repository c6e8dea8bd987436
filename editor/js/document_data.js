// The document's data made run by run. The component turns the whole body into its data format
// on every read (its parser, its output filters and its writer over all of the text), so a read
// of a long document right after one key costs as much as the first read. Here the body's
// top-level nodes are cut into runs wherever two block elements meet; each run keeps its text
// in the data format together with the parser's and the writer's state at its start and end,
// and a read converts again only the runs that changed or that now start in another state.
// A run is converted in the state the conversion of the whole body has at its start, so the
// joined text is the text getData() gives.
//
// Where two top-level blocks meet, the component's conversion carries nothing from one to the
// other but these states: the parser is back at the body with no pending line breaks or inline
// elements to reopen, and the output filters look at a block's neighbours only from inside the
// block's own run.

// The blocks a run may end with and begin with: blocks the body holds directly, so the parser
// closes them at the body, never inside a wrapper it made.
var runBreakTags = {
    p: 1, div: 1, h1: 1, h2: 1, h3: 1, h4: 1, h5: 1, h6: 1, table: 1, ul: 1, ol: 1, dl: 1,
    pre: 1, blockquote: 1, address: 1, hr: 1
};
// Below this many top-level nodes the body is converted whole, as the component does.
var minRunNodes = 64;
// Runs converted since the page loaded, and runs whose kept text a read took.
var dataRunsConverted = 0;
var dataRunsKept = 0;
// Top-level node -> the run it belongs to.
var dataRuns = new WeakMap();
// Top-level node -> whether it holds a list item outside its list (see listItemsAstray).
var strayItems = new WeakMap();

function forgetDataRuns() {
    dataRuns = new WeakMap();
    strayItems = new WeakMap();
}

var listParents = { li: { ul: 1, ol: 1 }, dt: { dl: 1 }, dd: { dl: 1 } };

// The component's filling characters, put where the caret needs a place in an empty inline
// element. Its conversion takes out only the first of them in the text it converts.
var fillingChars = '\u200b\u200b\u200b\u200b\u200b\u200b\u200b';

// A list item outside its list makes the component's parser open a list of its own that stays
// open after the node: what follows (text even starts items of it) goes into that list, so no
// run may end after such a node.
function listItemsAstray(node) {
    if (node.nodeType !== 1)
        return false;
    var known = strayItems.get(node);
    if (known !== undefined)
        return known;
    var astray = listParents[node.localName] !== undefined;
    var items = astray ? [] : node.querySelectorAll('li, dt, dd');
    for (var i = 0; i < items.length && !astray; ++i) {
        var parent = items[i].parentNode;
        astray = !parent || parent.nodeType !== 1
            || listParents[items[i].localName][parent.localName] !== 1;
    }
    strayItems.set(node, astray);
    return astray;
}

// The element holding the component's line that marks where a paragraph may be added between
// blocks, while it is in the body: every read of the data takes it out first, so it is no part
// of the data.
function magicLineWrap(body) {
    var backdoor = window.editor._.magiclineBackdoor;
    var line = backdoor && backdoor.that && backdoor.that.line;
    var wrap = line && line.wrap && line.wrap.$;
    return wrap && wrap.parentNode === body ? wrap : null;
}

function isRunBreak(before, after) {
    return before.nodeType === 1 && after.nodeType === 1 && runBreakTags[before.localName] === 1
        && runBreakTags[after.localName] === 1;
}

// The changed nodes' runs are converted again at the next read. A node that is no longer in the
// body left it by a change that was recorded too, at the node it was taken from.
function forgetChangedRuns(records) {
    if (!editorReady() || !window.editor.document)
        return;
    var body = editDoc().body;
    if (!body)
        return;
    for (var i = 0; i < records.length; ++i) {
        var node = records[i].target;
        if (node === body)
            continue;
        while (node && node.parentNode !== body)
            node = node.parentNode;
        if (!node)
            continue;
        var run = dataRuns.get(node);
        if (run)
            run.stale = true;
        strayItems.delete(node);
    }
}

function escapeTextHtml(text) {
    return text.replace(/[&<>\u00a0]/g, function (c) {
        return c === '&' ? '&amp;' : c === '<' ? '&lt;' : c === '>' ? '&gt;' : '&nbsp;';
    });
}

// The nodes' markup as the body's innerHTML holds it.
function runSource(nodes) {
    var parts = [];
    for (var i = 0; i < nodes.length; ++i) {
        var node = nodes[i];
        if (node.nodeType === 1)
            parts.push(node.outerHTML);
        else if (node.nodeType === 3)
            parts.push(escapeTextHtml(node.data));
        else if (node.nodeType === 8)
            parts.push('<!--' + node.data + '-->');
    }
    return parts.join('');
}

function writerState(writer) {
    var state = writer._;
    return { indent: state.indent, indentation: state.indentation, inPre: state.inPre,
             afterCloser: state.afterCloser, needsSpace: state.needsSpace,
             written: state.output.length > 0 };
}

function writerStateKey(state) {
    return [state.indent, state.indentation, state.inPre, state.afterCloser, state.needsSpace,
            state.written].join('|');
}

// The states of the conversion of a whole body before its first node.
function initialRunState() {
    var root = new CKEDITOR.htmlParser.element(window.editor.editable().getName());
    var writer = window.editor.dataProcessor.writer;
    writer.reset();
    return runState(root._.hasInlineStarted, writerState(writer));
}

// A state and the key that tells it apart, made once so that a read compares keys only.
function runState(inlineStarted, writer) {
    return { inlineStarted: inlineStarted, writer: writer,
             key: inlineStarted + '#' + writerStateKey(writer) };
}

// The component's own conversion of one run, up to its writer, from the parser's state at the
// run's start (whether inline content has started in the body); the writer then goes on from
// its state at the run's start, as it would writing the whole body.
function convertRun(nodes, state) {
    var editor = window.editor;
    var processor = editor.dataProcessor;
    var root = new CKEDITOR.htmlParser.element(editor.editable().getName());
    root._.hasInlineStarted = state.inlineStarted;
    var source = runSource(nodes);
    var tree = null;
    // After the widgets' downcast (13), before the writer (15).
    var take = editor.on('toDataFormat', function (evt) {
        if (evt.data.dataValue !== root)
            return;
        tree = root;
        evt.data.dataValue = new CKEDITOR.htmlParser.fragment();
    }, null, null, 14);
    try {
        processor.toDataFormat(source, { context: root });
    } finally {
        take.removeListener();
    }
    if (!tree)
        return null;
    var writer = processor.writer;
    writer.reset();
    var start = state.writer;
    writer._.indent = start.indent;
    writer._.indentation = start.indentation;
    writer._.inPre = start.inPre;
    writer._.afterCloser = start.afterCloser;
    writer._.needsSpace = start.needsSpace;
    if (start.written)
        writer._.output.push('');
    tree.writeChildrenHtml(writer);
    var end = writerState(writer);
    var text = writer.getHtml(true);
    text = processor.unprotectSource(processor.unprotectRealComments(text));
    return { nodes: nodes, stale: false, startKey: state.key, text: text,
             filling: source.indexOf(fillingChars) >= 0,
             end: runState(root._.hasInlineStarted, end) };
}

function sameNodes(a, b) {
    if (a.length !== b.length)
        return false;
    for (var i = 0; i < a.length; ++i) {
        if (a[i] !== b[i])
            return false;
    }
    return true;
}

// The body's data from its runs; null when the body is too short for runs or its runs cannot
// give the whole conversion's text.
function dataOfRuns() {
    var body = editDoc().body;
    if (!body || body.childNodes.length < minRunNodes)
        return null;
    var state = initialRunState();
    var texts = [];
    var nodes = [];
    var failed = false;
    var fillingRuns = 0;
    function endRun() {
        if (!nodes.length || failed)
            return;
        var run = dataRuns.get(nodes[0]);
        if (!run || run.stale || run.startKey !== state.key
                || !sameNodes(run.nodes, nodes)) {
            run = convertRun(nodes, state);
            if (!run) {
                failed = true;
                return;
            }
            for (var i = 0; i < nodes.length; ++i)
                dataRuns.set(nodes[i], run);
            ++dataRunsConverted;
        } else {
            ++dataRunsKept;
        }
        // Filling characters in two runs: the whole conversion would keep the second ones.
        if (run.filling && ++fillingRuns > 1) {
            failed = true;
            return;
        }
        texts.push(run.text);
        state = run.end;
        nodes = [];
    }
    var last = null;
    var astray = false;
    var magicLine = magicLineWrap(body);
    for (var node = body.firstChild; node; node = node.nextSibling) {
        if (node === magicLine)
            continue;
        if (last && !astray && isRunBreak(last, node))
            endRun();
        nodes.push(node);
        last = node;
        astray = astray || listItemsAstray(node);
    }
    endRun();
    window.editor.dataProcessor.writer.reset();
    return failed ? null : texts.join('');
}

// What the component's getData() gives for the body as it is now.
function documentData() {
    var editor = window.editor;
    if (!editorReady() || editor.mode !== 'wysiwyg' || !editor.document)
        return editor.getData();
    var data = null;
    try {
        data = dataOfRuns();
    } catch (e) {
        // The component's own reading still gives the text; the kept runs may be half made.
        console.error('document data from runs: ' + e + '\n' + (e.stack || ''));
        forgetDataRuns();
    }
    // The component gives nothing for a body that is one empty block: its own reading decides.
    if (data === null || /^\s*<(p|div|address|h\d|center|pre)[^>]*>\s*(?:<br[^>]*>|&nbsp;|\u00a0|&#160;)?\s*(:?<\/\1>)?\s*$/i.test(data))
        return editor.getData();
    return data;
}
