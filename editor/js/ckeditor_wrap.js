// The page functions the application runs, and their helpers. Document HTML only ever goes
// through the editing component and the DOM, never through jQuery's HTML parsing, which can
// turn inert markup back into script.

window.waitForDataReadyToResetUndo = true;
window.bodyStyle = "";
// Whether the document holds changes is told from the document itself, never from the undo
// manager: an insertion made under a locked snapshot records no undo step, and a reset of the
// undo history can come after the first keys. Every change to the body raises contentChanges
// (a mutation observer sees every route: keys, pastes, commands, undo, the one-pass insertion);
// cleanChanges is its value when the text was last loaded or stored, and cleanData that text,
// so a change that was undone again counts as none.
window.contentChanges = 0;
window.cleanChanges = 0;
window.cleanData = undefined;
// A load keeps only the body's markup as its clean state: turning a long text into data takes
// longer than showing it, and an unchanged document never needs it. The data of it is made
// when a comparison first asks (cleanSourceData).
window.cleanSource = undefined;
window.cleanSourceData = undefined;
window.readCache = null;
window.loadPending = false;
window.changeObserver = null;
// A load settles its clean state only when its data is ready, two tasks after the new text is
// in the page: a person's input in between is told by its events, so it is never taken for
// part of the loaded text.
window.inputCount = 0;
window.loadInputCount = 0;
window.loadChanges = 0;
window.loadEdited = false;
window.presetEditorData = undefined;
window.headerTagsList = ['h1', 'h2', 'h3', 'h4', 'h5', 'h6'];

function editorReady() {
    return window.editor && window.editor.status === 'ready';
}

function editDoc() {
    return window.editor.document.$;
}

function reportUndoState() {
    if (!window.qtbridge || !window.editor || !window.editor.undoManager)
        return;
    window.qtbridge.jsUpdateUndoRedo(window.editor.undoManager.undoable(),
                                     window.editor.undoManager.redoable());
}

function snapshot() {
    window.editor.fire('saveSnapshot');
}

function setHtml(html) {
    if (!html)
        html = '<p></p>';
    if (!editorReady()) {
        console.log('!!!!editor not loaded');
        window.presetEditorData = html;
        return true;
    }
    window.waitForDataReadyToResetUndo = true;
    window.loadPending = true;
    window.loadInputCount = window.inputCount;
    window.editor.setData(html);
    // The new text is in the frame now; any change made to it before the load settles (keys,
    // or an insertion the program sends at once) makes it a changed text.
    var doc = frameDocument();
    watchInput(doc);
    observeDocument(doc);
    window.loadChanges = window.contentChanges;
    window.loadEdited = false;
    reportUndoState();
    return true;
}

// A long document comes as Base64 of its UTF-8 (see decodeUtf8Base64).
function setEncodedHtml(encoded) {
    return setHtml(decodeUtf8Base64(encoded));
}

// The stored HTML keeps the chosen options of every list as selected attributes.
function syncSelects(root) {
    var selects = root.getElementsByTagName('select');
    for (var i = 0; i < selects.length; ++i) {
        var options = selects[i].options;
        for (var j = 0; j < options.length; ++j) {
            if (options[j].selected)
                options[j].setAttribute('selected', 'selected');
            else
                options[j].removeAttribute('selected');
        }
    }
}

// Mutations outside the body (the head's styles) and of the body's own attributes (the
// component's read-only and focus marks) are no part of the document's data.
function countChanges(records) {
    forgetChangedRuns(records);
    var doc = editorReady() && window.editor.document ? editDoc() : null;
    for (var i = 0; i < records.length; ++i) {
        var record = records[i];
        var target = record.target;
        if (doc && (target === doc.documentElement || (doc.head && doc.head.contains(target))))
            continue;
        if (record.type === 'attributes' && doc && target === doc.body)
            continue;
        ++window.contentChanges;
        return;
    }
}

function flushChanges() {
    if (window.changeObserver)
        countChanges(window.changeObserver.takeRecords());
}

function countInput() {
    ++window.inputCount;
}

var inputEvents = ['keydown', 'keypress', 'beforeinput', 'input', 'paste', 'cut', 'drop',
                   'compositionend'];

// Adding the same listener again does nothing, so this may run for every new document.
function watchInput(doc) {
    if (!doc)
        return;
    for (var i = 0; i < inputEvents.length; ++i)
        doc.addEventListener(inputEvents[i], countInput, true);
}

// The editing frame's document as it is now, also while the component is still setting it up.
function frameDocument() {
    var frame = document.querySelector('iframe.cke_wysiwyg_frame');
    return frame ? frame.contentDocument : null;
}

function inputDuringLoad() {
    return window.inputCount !== window.loadInputCount;
}

function observeDocument(doc) {
    if (!window.changeObserver)
        window.changeObserver = new MutationObserver(countChanges);
    flushChanges();
    window.changeObserver.disconnect();
    forgetDataRuns();
    if (doc && doc.documentElement) {
        window.changeObserver.observe(doc.documentElement, { childList: true, subtree: true,
            attributes: true, characterData: true });
    }
}

// The component writes a new document for every load; the observer follows it there. Until
// the frame has taken the written text whole, its parser makes the changes: a load counts
// what changed from here on.
function observeContent() {
    var doc = editDoc();
    watchInput(doc);
    observeDocument(doc);
    if (window.loadPending)
        window.loadChanges = window.contentChanges;
}

// Called when a load's data is ready, before this page's own repairs of the new text.
function noteLoadEdits() {
    flushChanges();
    if (window.contentChanges !== window.loadChanges)
        window.loadEdited = true;
}

function syncSelectsUnseen() {
    syncSelects(editDoc());
    // Marking the chosen options only writes down what the page already shows; the data of
    // the lists' runs changes with it.
    if (window.changeObserver)
        forgetChangedRuns(window.changeObserver.takeRecords());
}

// The document's data, computed again only when the body changed since the last read.
function getHtml() {
    flushChanges();
    var cache = window.readCache;
    if (cache && cache.changes === window.contentChanges)
        return cache.data;
    if (editorReady() && window.editor.mode === 'wysiwyg')
        syncSelectsUnseen();
    var data = documentData();
    window.readCache = { changes: window.contentChanges, data: data };
    return data;
}

// The body's markup as the data is made from it.
function bodySource() {
    flushChanges();
    syncSelectsUnseen();
    return editDoc().body.innerHTML;
}

// Makes the kept copy of a loaded document once the page has nothing else to do, so that the
// first read (a save, a sync) finds it ready. A change or another load before then makes the
// work pointless: it is left for the read that needs it.
function keepDataWhenIdle() {
    var changes = window.contentChanges;
    var later = window.requestIdleCallback
        ? function (work) { return window.requestIdleCallback(work, { timeout: 2000 }); }
        : function (work) { return setTimeout(work, 0); };
    later(function () {
        flushChanges();
        if (window.loadPending || changes !== window.contentChanges || !editorReady()
                || window.editor.mode !== 'wysiwyg')
            return;
        var data = getHtml();
        if (window.cleanData === undefined && window.cleanChanges === window.contentChanges) {
            window.cleanData = data;
            forgetCleanSource();
        }
    });
}

// The data with the change count it belongs to: what a save stores and later marks clean.
function getHtmlState() {
    var data = getHtml();
    return [data, window.contentChanges];
}

function isModified() {
    if (window.loadPending)
        return inputDuringLoad();
    if (!editorReady())
        return false;
    flushChanges();
    if (window.contentChanges === window.cleanChanges)
        return false;
    if (window.cleanData === undefined && window.cleanSource !== undefined
            && window.editor.mode === 'wysiwyg') {
        // The markup as it was loaded is the cheap test; its data the exact one.
        if (bodySource() === window.cleanSource) {
            window.cleanChanges = window.contentChanges;
            return false;
        }
        if (window.cleanSourceData === undefined)
            window.cleanSourceData = cleanDataOfSource(window.cleanSource);
        if (getHtml() === window.cleanSourceData) {
            window.cleanChanges = window.contentChanges;
            return false;
        }
        return true;
    }
    if (window.cleanData !== undefined && getHtml() === window.cleanData) {
        window.cleanChanges = window.contentChanges;
        return false;
    }
    return true;
}

// The data a read would have given for the body's markup: the component's own conversion. A
// difference this leaves (an empty document's paragraph) only ever counts as a change.
function cleanDataOfSource(source) {
    return window.editor.dataProcessor.toDataFormat(source);
}

function forgetCleanSource() {
    window.cleanSource = undefined;
    window.cleanSourceData = undefined;
}

// The text read at that change count is stored. Changes made since still count.
function markClean(changes) {
    window.cleanChanges = changes;
    var cache = window.readCache;
    window.cleanData = cache && cache.changes === changes ? cache.data : undefined;
    forgetCleanSource();
    return true;
}

function markCleanNow() {
    if (window.loadPending || !editorReady())
        return true;
    window.cleanData = getHtml();
    window.cleanChanges = window.contentChanges;
    forgetCleanSource();
    return true;
}

// The text a load brought is the clean state; called when that load's data is ready.
function settleLoadedData() {
    window.loadPending = false;
    window.readCache = null;
    forgetCleanSource();
    if (inputDuringLoad() || window.loadEdited) {
        // What was typed into the new text before it was settled is a change of it.
        flushChanges();
        window.cleanData = undefined;
        window.cleanChanges = -1;
        return;
    }
    window.cleanData = undefined;
    if (window.editor.mode === 'wysiwyg') {
        window.cleanSource = bodySource();
        flushChanges();
        window.cleanChanges = window.contentChanges;
        keepDataWhenIdle();
        return;
    }
    window.cleanData = getHtml();
    window.cleanChanges = window.contentChanges;
}

function getSelectedHtml() {
    var bench = new Benchmark();
    bench.prepare(['GET_SELECTED_HTML FUNCTION', 'EXTRACT SELECTION',
                   'EDITOR TO_DATA_FORMAT FUNCTION']);
    bench.push();
    var doc = editDoc();
    var sel = doc.getSelection();
    var div = doc.createElement('div');
    for (var i = 0; sel && i < sel.rangeCount; ++i)
        div.appendChild(sel.getRangeAt(i).cloneContents());
    bench.push();
    var result = window.editor.dataProcessor.toDataFormat(div.innerHTML);
    bench.push();
    bench.dump();
    return result;
}

function canUndo() {
    return window.editor.undoManager.undoable();
}

function canRedo() {
    return window.editor.undoManager.redoable();
}

function insertHtml(html) {
    snapshot();
    window.editor.insertHtml(html);
    checkHeadersAndBookmarks();
    repairComplexBlocks();
    installListeners();
    snapshot();
    reportUndoState();
    return true;
}

// A long text comes as Base64 of its UTF-8: a third larger than the text, where a script
// literal of \u escapes is six times its length.
function decodeUtf8Base64(encoded) {
    var binary = atob(encoded);
    var bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; ++i)
        bytes[i] = binary.charCodeAt(i);
    return new TextDecoder('utf-8').decode(bytes);
}

var blockTags = { address: 1, article: 1, aside: 1, blockquote: 1, dd: 1, details: 1, dialog: 1,
    div: 1, dl: 1, dt: 1, fieldset: 1, figcaption: 1, figure: 1, footer: 1, form: 1, h1: 1, h2: 1,
    h3: 1, h4: 1, h5: 1, h6: 1, header: 1, hr: 1, li: 1, main: 1, nav: 1, ol: 1, p: 1, pre: 1,
    section: 1, table: 1, ul: 1 };
// Blocks that cannot hold another block: the caret's one is split around inserted blocks.
var paragraphTags = { p: 1, h1: 1, h2: 1, h3: 1, h4: 1, h5: 1, h6: 1, pre: 1, address: 1 };

function isBlockNode(node) {
    return node.nodeType === 1 && blockTags[node.nodeName.toLowerCase()] === 1;
}

function isEmptyBlock(element) {
    return !element.textContent.replace(/[\s\u200b]/g, '')
        && !element.querySelector('img,iframe,video,audio,table,hr,input,select,object,embed');
}

// Inserts a long text at the caret in one pass. The component's own insertion checks every
// inserted node against the document around it and takes minutes for a web page; here the text
// goes through the same data filter as a loaded document and then into the document as one
// fragment, with one undo step around it.
function insertLongHtml(encoded) {
    var editor = window.editor;
    var html = decodeUtf8Base64(encoded);
    editor.focus();
    snapshot();
    editor.fire('lockSnapshot');
    try {
        var doc = editDoc();
        var editable = editor.editable();
        var holder = doc.createElement('div');
        holder.innerHTML = editor.dataProcessor.toHtml(html);
        var fragment = doc.createDocumentFragment();
        var hasBlocks = false;
        while (holder.firstChild) {
            hasBlocks = hasBlocks || isBlockNode(holder.firstChild);
            fragment.appendChild(holder.firstChild);
        }
        var last = fragment.lastChild;
        if (!last)
            return true;
        var selection = editor.getSelection();
        var ranges = selection ? selection.getRanges() : [];
        var range = ranges.length ? ranges[0] : null;
        if (!range || !editable.contains(range.startContainer) && !editable.equals(range.startContainer)) {
            range = editor.createRange();
            range.moveToElementEditEnd(editable);
        }
        if (!range.collapsed)
            range.deleteContents();
        var block = new CKEDITOR.dom.elementPath(range.startContainer, editable).block;
        if (hasBlocks && block && !block.equals(editable)
                && paragraphTags[block.getName()] === 1) {
            var after = range.splitElement(block);
            block.$.parentNode.insertBefore(fragment, after.$);
            if (isEmptyBlock(block.$))
                block.remove();
            if (isEmptyBlock(after.$))
                after.remove();
        } else {
            var native = doc.createRange();
            native.setStart(range.startContainer.$, range.startOffset);
            native.collapse(true);
            native.insertNode(fragment);
        }
        var caret = editor.createRange();
        var end = new CKEDITOR.dom.node(last);
        if (end.type === CKEDITOR.NODE_ELEMENT && !end.isReadOnly() && !CKEDITOR.dtd.$empty[end.getName()])
            caret.moveToElementEditEnd(end);
        else
            caret.moveToPosition(end, CKEDITOR.POSITION_AFTER_END);
        caret.select();
    } finally {
        editor.fire('unlockSnapshot');
    }
    checkHeadersAndBookmarks();
    repairComplexBlocks();
    installListeners();
    snapshot();
    editor.fire('change');
    reportUndoState();
    return true;
}

function execCmd(command) {
    var result = window.editor.execCommand(command);
    reportUndoState();
    return result === undefined ? true : result;
}

// The selection's contents, taken out of the document, or a line break for a caret.
function takeSelection() {
    var doc = editDoc();
    var sel = doc.getSelection();
    if (!sel || sel.rangeCount === 0)
        throw new Error('no selection range');
    var range = sel.getRangeAt(0);
    if (range.collapsed)
        return doc.createElement('br');
    return range.extractContents();
}

function insertBlock(element) {
    window.editor.insertElement(new CKEDITOR.dom.element(element));
}

function editableDiv(className) {
    var div = editDoc().createElement('div');
    if (className)
        div.className = className;
    div.setAttribute('contenteditable', 'true');
    div.setAttribute('data-cke-editable', 'true');
    return div;
}

function surroundSelectionWith(tagName, styleText, className, blockType, attrMap) {
    snapshot();
    var element = editDoc().createElement(tagName);
    element.appendChild(takeSelection());
    if (typeof className === 'string' && className.length)
        element.setAttribute('class', className);
    if (typeof styleText === 'string' && styleText.length)
        element.setAttribute('style', styleText);
    if (typeof blockType === 'string' && blockType.length)
        element.setAttribute('data-block-type', blockType);
    if (attrMap) {
        for (var key in attrMap) {
            if (Object.prototype.hasOwnProperty.call(attrMap, key))
                element.setAttribute(key, attrMap[key]);
        }
    }
    insertBlock(element);
    if (window.headerTagsList.indexOf(String(tagName).toLowerCase()) >= 0
            || (tagName === 'div' && className === 'bookmark'))
        checkHeadersAndBookmarks();
    snapshot();
    reportUndoState();
    return true;
}

function hiddenBlock(withFooter) {
    var doc = editDoc();
    var table = doc.createElement('table');
    table.className = 'hidden_block';
    table.setAttribute('data-block-type', 'hidden_block');
    table.setAttribute('contenteditable', 'false');
    if (!withFooter)
        table.setAttribute('data-cm-noeditable', '');
    var row = table.insertRow(0);
    var button = row.insertCell(0);
    button.className = 'hide_button';
    var cell = row.insertCell(1);
    var header = editableDiv('simple_block hidden_header');
    header.appendChild(doc.createElement('br'));
    var content = editableDiv('hidden_content');
    content.appendChild(takeSelection());
    cell.appendChild(header);
    cell.appendChild(content);
    if (withFooter) {
        var footer = editableDiv('simple_block hidden_footer');
        footer.appendChild(doc.createElement('br'));
        cell.appendChild(footer);
    }
    button.addEventListener('click', function () {
        content.classList.toggle('hidden');
    });
    return table;
}

function makeHiddenTag() {
    var block = hiddenBlock(false);
    snapshot();
    insertBlock(block);
    installListeners();
    reportUndoState();
    return true;
}

function makeHidden2Tag() {
    var block = hiddenBlock(true);
    snapshot();
    insertBlock(block);
    installListeners();
    snapshot();
    reportUndoState();
    return true;
}

function makeIdeaBlock(title) {
    var doc = editDoc();
    var block = doc.createElement('div');
    block.className = 'semantic_block idea_block';
    block.setAttribute('data-block-type', 'idea_block');
    block.setAttribute('contenteditable', 'false');
    var header = editableDiv('idea_header');
    header.appendChild(doc.createElement('br'));
    header.appendChild(doc.createTextNode(String(title)));
    var content = editableDiv('idea_content');
    content.appendChild(takeSelection());
    block.appendChild(header);
    block.appendChild(content);
    snapshot();
    insertBlock(block);
    snapshot();
    reportUndoState();
    return true;
}

function makeAuthorBlock() {
    var doc = editDoc();
    var block = doc.createElement('div');
    block.className = 'semantic_block author_block';
    block.setAttribute('data-block-type', 'author_block');
    block.setAttribute('contenteditable', 'false');
    block.setAttribute('data-cm-noeditable', '');
    var header = doc.createElement('div');
    header.className = 'author_header';
    var date = doc.createElement('span');
    date.className = 'author_date';
    date.appendChild(doc.createTextNode(String(new Date()) + ' '));
    var name = doc.createElement('span');
    name.className = 'author_name';
    name.setAttribute('contenteditable', 'true');
    name.setAttribute('data-cke-editable', 'true');
    name.appendChild(doc.createTextNode('\u00a0\u00a0'));
    header.appendChild(date);
    header.appendChild(name);
    var content = editableDiv('author_content');
    content.appendChild(takeSelection());
    block.appendChild(header);
    block.appendChild(content);
    snapshot();
    insertBlock(block);
    snapshot();
    reportUndoState();
    return true;
}

function createTable(rows, cols, border) {
    var doc = editDoc();
    var table = doc.createElement('table');
    table.setAttribute('width', '100%');
    table.setAttribute('border', String(Number(border)));
    for (var r = 0; r < Number(rows); ++r) {
        var row = table.insertRow(-1);
        for (var c = 0; c < Number(cols); ++c)
            row.insertCell(-1).appendChild(doc.createElement('br'));
    }
    snapshot();
    insertBlock(table);
    snapshot();
    reportUndoState();
    return true;
}

function isUnstylable(element) {
    return element.getAttribute('contentEditable') === 'false'
        || !!element.getAttribute('data-nostyle');
}

function applyColor(property, color, insideLinks) {
    var editor = window.editor;
    editor.focus();
    snapshot();
    var definition = { element: 'span', styles: {}, overrides: [] };
    definition.styles[property] = '#(color)';
    var remove = new CKEDITOR.style(definition, { color: 'inherit' });
    editor.removeStyle(remove);
    if (color) {
        var style = new CKEDITOR.style(definition, { color: String(color) });
        style.childRule = insideLinks
            ? function (element) {
                return !(element.is('a') || element.getElementsByTag('a').count())
                    || isUnstylable(element);
            }
            : function (element) { return isUnstylable(element); };
        editor.applyStyle(style);
    }
    snapshot();
    reportUndoState();
    return true;
}

function setTextColor(color) {
    return applyColor('color', color, true);
}

function setBGColor(color) {
    return applyColor('background-color', color, false);
}

function setFontFamilyAndSize(fontFamily, fontSize) {
    return surroundSelectionWith('span', 'font-family: ' + fontFamily + ';font-size: '
                                 + fontSize + 'px;', '', '', {});
}

function setCurrentImgSrc(src, id) {
    var element = window.editor.getSelection().getSelectedElement();
    if (!element)
        return false;
    element.setAttribute('src', String(src));
    element.setAttribute('data-cke-saved-src', String(src));
    element.setAttribute('data-local-id', String(id));
    return true;
}

function setCurrentLink(link) {
    var ranges = window.editor.getSelection().getRanges();
    if (!ranges.length || !ranges[0].startContainer)
        return false;
    var node = ranges[0].startContainer;
    if (node.type === CKEDITOR.NODE_TEXT)
        node = node.getParent();
    var anchor = node.getAscendant('a', true);
    if (!anchor)
        return false;
    anchor.setAttribute('href', String(link));
    anchor.setAttribute('data-cke-saved-href', String(link));
    return true;
}

function scrollToIndexed(selector, attr, index) {
    var number = Number(index);
    if (!isFinite(number))
        return false;
    var elements = editDoc().querySelectorAll(selector);
    for (var i = 0; i < elements.length; ++i) {
        if (Number(elements[i].getAttribute(attr)) === number) {
            elements[i].scrollIntoView(true);
            window.scrollTo(0, elements[i].getBoundingClientRect().top + window.pageYOffset);
            return true;
        }
    }
    return false;
}

function scrollToHeader(index) {
    return scrollToIndexed(window.headerTagsList.join(','), 'data-cm-hindex', index);
}

function scrollToBookmark(index) {
    return scrollToIndexed('div.bookmark', 'data-cm-bindex', index);
}

function deleteSelected() {
    snapshot();
    var sel = editDoc().getSelection();
    for (var i = 0; sel && i < sel.rangeCount; ++i)
        sel.getRangeAt(i).deleteContents();
    var body = editDoc().body;
    if (!body.textContent.length && !body.querySelector('img,table,hr,iframe,video,audio'))
        window.editor.setData('<p></p>');
    snapshot();
    reportUndoState();
    return true;
}

function checkHeadersAndBookmarks() {
    if (!editorReady() || window.editor.mode !== 'wysiwyg')
        return true;
    var doc = editDoc();
    var headers = doc.body.querySelectorAll(window.headerTagsList.join(','));
    window.hIndex = 0;
    for (var i = 0; i < headers.length; ++i)
        headers[i].setAttribute('data-cm-hindex', String(++window.hIndex));
    var bookmarks = doc.body.querySelectorAll('div.bookmark');
    window.bIndex = 0;
    for (var j = 0; j < bookmarks.length; ++j)
        bookmarks[j].setAttribute('data-cm-bindex', String(++window.bIndex));
    return true;
}

function makeNonEditable(element) {
    element.setAttribute('data-cke-editable', 'false');
    element.setAttribute('contenteditable', 'false');
}

function makeEditable(element) {
    element.setAttribute('contenteditable', 'true');
    element.setAttribute('data-cke-editable', 'true');
}

function childDiv(parent, className) {
    for (var i = 0; i < parent.children.length; ++i) {
        var child = parent.children[i];
        if (child.tagName === 'DIV' && child.classList.contains(className))
            return child;
    }
    return null;
}

function ensureDiv(parent, className) {
    var div = childDiv(parent, className);
    if (!div) {
        div = editDoc().createElement('div');
        div.className = className;
        parent.appendChild(div);
    }
    makeEditable(div);
    return div;
}

function repairComplexBlocks() {
    if (!editorReady() || window.editor.mode !== 'wysiwyg')
        return;
    var doc = editDoc();
    var hidden = doc.querySelectorAll('[data-block-type="hidden_block"]');
    for (var i = 0; i < hidden.length; ++i) {
        var block = hidden[i];
        makeNonEditable(block);
        var row = block.rows && block.rows[0];
        if (!row || row.cells.length < 2)
            continue;
        row.cells[0].style.removeProperty('visibility');
        var cell = row.cells[1];
        ensureDiv(cell, 'hidden_header');
        ensureDiv(cell, 'hidden_content');
        var footer = childDiv(cell, 'hidden_footer');
        if (footer)
            makeEditable(footer);
    }
    var kinds = [['idea_block', 'idea_header', 'idea_content'],
                 ['author_block', 'author_header', 'author_content']];
    for (var k = 0; k < kinds.length; ++k) {
        var blocks = doc.querySelectorAll('[data-block-type="' + kinds[k][0] + '"]');
        for (var b = 0; b < blocks.length; ++b) {
            makeNonEditable(blocks[b]);
            var header = childDiv(blocks[b], kinds[k][1]);
            if (header)
                makeEditable(header);
            ensureDiv(blocks[b], kinds[k][2]);
        }
    }
}

function installListeners() {
    if (!editorReady() || window.editor.mode !== 'wysiwyg')
        return;
    var doc = editDoc();
    var hidden = doc.querySelectorAll('[data-block-type="hidden_block"]');
    for (var i = 0; i < hidden.length; ++i) {
        var row = hidden[i].rows && hidden[i].rows[0];
        if (!row || !row.cells[0] || !row.cells[0].classList.contains('hide_button'))
            continue;
        if (row.cells[0].cmToggle)
            continue;
        (function (block, button) {
            button.cmToggle = true;
            button.addEventListener('click', function () {
                var content = block.querySelector('.hidden_content');
                if (content)
                    content.classList.toggle('hidden');
            });
        })(hidden[i], row.cells[0]);
    }
    var selects = doc.getElementsByTagName('select');
    for (var s = 0; s < selects.length; ++s) {
        var select = selects[s];
        select.setAttribute('contenteditable', 'false');
        if (select.cmListener)
            continue;
        select.cmListener = true;
        select.addEventListener('change', function () {
            snapshot();
            syncSelects(editDoc());
            snapshot();
            reportUndoState();
        });
    }
}

function setReadOnlyMode(ro) {
    window.editor.setReadOnly(ro);
    return true;
}

function resetUndo() {
    window.editor.resetUndo();
    reportUndoState();
    return true;
}

function undo() {
    window.editor.execCommand('undo');
    reportUndoState();
    return true;
}

function redo() {
    window.editor.execCommand('redo');
    reportUndoState();
    return true;
}

function setBodyStyle(style) {
    window.bodyStyle = String(style);
    return true;
}

function collapseSelToEnd() {
    var sel = window.editor.getSelection();
    var ranges = sel.getRanges();
    if (ranges.length) {
        ranges[0].collapse(false);
        sel.selectRanges([ranges[0]]);
    }
    return true;
}

function getCursorPos() {
    var sel = editDoc().getSelection();
    if (!sel || !sel.rangeCount)
        return [0, 0];
    var rect = sel.getRangeAt(0).getBoundingClientRect();
    return [rect.left, rect.bottom];
}

function isSelCollapsed() {
    var sel = editDoc().getSelection();
    return !sel || !sel.rangeCount || sel.getRangeAt(0).collapsed;
}

function reloadContent() {
    window.editor.setData(window.editor.getData());
    return true;
}

function selectView() {
    window.editor.execCommand('sourcedialog');
    return true;
}

// What the program changes in the text counts like a person's input: sent before a load has
// settled, it must not become part of the loaded text.
(function () {
    var edits = ['createTable', 'deleteSelected', 'execCmd', 'insertHtml', 'insertLongHtml',
                 'makeAuthorBlock', 'makeHidden2Tag', 'makeHiddenTag', 'makeIdeaBlock', 'redo',
                 'setBGColor', 'setCurrentImgSrc', 'setCurrentLink', 'setFontFamilyAndSize',
                 'setTextColor', 'surroundSelectionWith', 'undo'];
    edits.forEach(function (name) {
        var edit = window[name];
        if (typeof edit !== 'function')
            return;
        window[name] = function () {
            countInput();
            return edit.apply(this, arguments);
        };
    });
})();
