// Creates the editing component and connects it to the application's bridge.

var editorAllowedContent = [
    '*[contenteditable,data-*]{*}(*)',
    'audio[!src,controls]',
    'video[!src,controls,width,height]',
    'iframe[width,height,!src,frameborder,allowfullscreen,scrolling]',
    'br hr i b u strong em s ul ol li span select option[*]{*}(*)',
    'div[style,align,title,class,data-cm-bindex,data-block-type]{*}(*)',
    'font[color,face,size]',
    'p[align]{*}(*)',
    'h1 h2 h3 h4 h5 h6[align,data-cm-hindex]',
    'img[data-id,!src]',
    'a[href,name]',
    'table[align,bgcolor,border,bordercolor,cellpadding,cellspacing,height,width]{*}(*)',
    'tbody thead tfoot tr[align,char,charoff,bgcolor,valign,class]',
    'td th[align,bgcolor,border,bordercolor,char,charoff,colspan,height,rowspan,valign,width]{*}(*)',
    'object embed param[*]',
    'select[multiple,name,size]',
    'option[value,disabled,selected]',
    'input[*]{*}(*)'
].join(';');

function selectionIsEmpty(selection) {
    if (!selection)
        return true;
    var ranges = selection.getRanges();
    return !ranges.length || (ranges.length === 1 && ranges[0].collapsed);
}

function addEditorCommands(editor) {
    var bridge = window.qtbridge;
    function selectedImage() {
        var element = editor.getSelection().getSelectedElement();
        return element && element.is('img') ? element : null;
    }
    editor.addCommand('qtEditImage', { exec: function () {
        var img = selectedImage();
        if (img)
            bridge.jsEditImage(img.getAttribute('src'));
    } });
    editor.addCommand('qtSaveImage', { exec: function () {
        var img = selectedImage();
        if (img)
            bridge.jsSaveImage(img.getAttribute('src'));
    } });
    editor.addCommand('qtEditLink', { exec: function () {
        var ranges = editor.getSelection().getRanges();
        if (!ranges.length)
            return;
        var node = ranges[0].startContainer;
        if (node.type === CKEDITOR.NODE_TEXT)
            node = node.getParent();
        if (node.is && node.is('a'))
            bridge.jsEditLink(node.getAttribute('href'));
    } });
    function clipboardCommand(name, log, call) {
        editor.addCommand(name, { exec: function () {
            if (editor.mode !== 'wysiwyg')
                return;
            console.log(log);
            call();
        } });
    }
    clipboardCommand('qtCopy', 'copy', function () { bridge.jsCopy(); });
    clipboardCommand('qtCopyAsText', 'copy as text', function () { bridge.jsCopyAsText(); });
    clipboardCommand('qtPaste', 'paste', function () { bridge.jsPaste(); });
    clipboardCommand('qtCut', 'cut', function () { bridge.jsCut(); });
    editor.addCommand('qtMakeQuote', { exec: function () { bridge.jsMakeQuote(); } });

    editor.addMenuGroup('image');
    editor.addMenuGroup('link');
    editor.addMenuItems({
        qtEditImage: { label: 'Edit image', command: 'qtEditImage', group: 'image' },
        qtSaveImage: { label: 'Save image', command: 'qtSaveImage', group: 'image' },
        qtEditLink: { label: 'Edit link', command: 'qtEditLink', group: 'link' },
        qtCopy: { label: 'Copy', command: 'qtCopy', group: 'clipboard' },
        qtCopyAsText: { label: 'Copy as text', command: 'qtCopyAsText', group: 'clipboard' },
        qtPaste: { label: 'Paste', command: 'qtPaste', group: 'clipboard' },
        qtMakeQuote: { label: 'Make quote', command: 'qtMakeQuote', group: 'clipboard' },
        qtCut: { label: 'Cut', command: 'qtCut', group: 'clipboard' }
    });
    ['link', 'copy', 'cut', 'paste'].forEach(function (name) { editor.removeMenuItem(name); });

    editor.contextMenu.addListener(function (element) {
        if (!element)
            return null;
        // A read-only document keeps its pictures: only saving one is offered.
        if (element.is('img') && editor.readOnly)
            return { qtSaveImage: CKEDITOR.TRISTATE_OFF };
        if (element.is('img'))
            return { qtEditImage: CKEDITOR.TRISTATE_OFF, qtSaveImage: CKEDITOR.TRISTATE_OFF };
        if (element.getAscendant('a', true))
            return { qtEditLink: CKEDITOR.TRISTATE_OFF };
        return null;
    });
    editor.contextMenu.addListener(function (element, selection) {
        if (editor.readOnly)
            return null;
        if (selectionIsEmpty(selection))
            return { qtPaste: CKEDITOR.TRISTATE_OFF };
        return { qtCopy: CKEDITOR.TRISTATE_OFF, qtCopyAsText: CKEDITOR.TRISTATE_OFF,
                 qtCut: CKEDITOR.TRISTATE_OFF, qtPaste: CKEDITOR.TRISTATE_OFF,
                 qtMakeQuote: CKEDITOR.TRISTATE_OFF };
    });
}

function addEditorKeys(editor) {
    var bridge = window.qtbridge;
    var keys = {};
    keys[CKEDITOR.CTRL + 67] = 'qtCopy';
    keys[CKEDITOR.CTRL + 45] = 'qtCopy';
    keys[CKEDITOR.CTRL + CKEDITOR.SHIFT + 67] = 'qtCopyAsText';
    keys[CKEDITOR.CTRL + 86] = 'qtPaste';
    keys[CKEDITOR.SHIFT + 45] = 'qtPaste';
    keys[CKEDITOR.CTRL + 88] = 'qtCut';
    keys[CKEDITOR.SHIFT + 46] = 'qtCut';
    editor.on('key', function (evt) {
        var code = evt.data.keyCode;
        if (keys[code]) {
            editor.execCommand(keys[code]);
            evt.cancel();
            return false;
        }
        if (code === CKEDITOR.CTRL + 187) {
            console.log('zoomUp');
            bridge.jsZoomUp();
            evt.cancel();
            return false;
        }
        if (code === CKEDITOR.CTRL + 189) {
            console.log('zoomDown');
            bridge.jsZoomDown();
            evt.cancel();
            return false;
        }
    }, null, null, 1);
}

function isEditableElement(editor, element) {
    if (editor.readOnly || !element)
        return false;
    if (element.getAttribute && element.getAttribute('data-cke-editable') === 'true')
        return true;
    return !element.isReadOnly();
}

function onEditorDoubleClick(evt) {
    var editor = evt.editor;
    var link = CKEDITOR.plugins.link ? CKEDITOR.plugins.link.getSelectedLink(editor) : null;
    var element = link || evt.data.element;
    if (element && element.is('a') && element.getAttribute('href')
            && isEditableElement(editor, element)) {
        // The program opens the link; the component's own link dialog stays closed.
        evt.data.dialog = null;
        window.qtbridge.jsOpenLink(element.getAttribute('href'));
        return;
    }
    var selected = editor.getSelection() && editor.getSelection().getSelectedElement();
    var target = selected || evt.data.element;
    if (target && target.is('img') && target.getAttribute('src') && !target.getAscendant('a')) {
        // The slide show opens in place of the component's image properties dialog.
        evt.data.dialog = null;
        window.qtbridge.jsStartSlideShow(target.getAttribute('src'));
    }
}

function onEditorDataReady(evt) {
    var editor = evt.editor;
    console.log('onDataReady');
    if (window.loadPending)
        noteLoadEdits();
    checkHeadersAndBookmarks();
    if (editor.document) {
        var doc = editor.document.$;
        var style = doc.createElement('style');
        style.setAttribute('type', 'text/css');
        style.textContent = window.bodyStyle;
        doc.head.appendChild(style);
    }
    repairComplexBlocks();
    installListeners();
    if (window.waitForDataReadyToResetUndo) {
        window.waitForDataReadyToResetUndo = false;
        editor.resetUndo();
    }
    // Only a load settles the clean state; undo and redo also end in data ready.
    if (window.loadPending)
        settleLoadedData();
    window.qtbridge.jsDataReady();
    reportUndoState();
}

function onEditorInstanceReady(evt) {
    var editor = evt.editor;
    console.log('onInstanceReady');
    editor.filter.allow('div[style,class,align,title]; p[align]', 'editorpage', true);
    editor.setReadOnly(true);
    editor.config.enterMode = CKEDITOR.ENTER_BR;
    editor.config.shiftEnterMode = CKEDITOR.ENTER_P;
    addEditorCommands(editor);
    addEditorKeys(editor);
    // Objects stay as they are written.
    editor.dataProcessor.dataFilter.addRules({ elements: { object: function (element) {
        return element;
    } } });
    editor.on('contentDom', observeContent);
    editor.on('dataReady', onEditorDataReady);
    // After the component's plug-ins, which name the dialog a double click would open.
    editor.on('doubleclick', onEditorDoubleClick, null, null, 30);
    editor.on('focus', function () { window.qtbridge.jsFocusCaptured(); });
    observeContent();
    if (window.presetEditorData !== undefined) {
        var preset = window.presetEditorData;
        window.presetEditorData = undefined;
        setHtml(preset);
    }
    window.qtbridge.jsInstanceReady();
    editor.focus();
}

// The editing area fills the view and scrolls inside it, so the element path stays at the
// foot of the page. Growing the area to the text's height instead makes every change of a long
// text lay out and paint all of it again.
function fitEditorToView() {
    if (window.editor && window.editor.status === 'ready')
        window.editor.resize('100%', window.innerHeight);
}

function initEditor() {
    CKEDITOR.config.extraPlugins = 'blockquote,colorbutton,font,list,justify,showborders,'
        + 'magicline,print,removeformat,showblocks,tabletools,undo,enterkey';
    CKEDITOR.config.magicline_color = 'green';
    CKEDITOR.config.magicline_tabuList = ['data-cm-native'];
    CKEDITOR.config.skin = 'transp';
    CKEDITOR.config.language = 'en';
    CKEDITOR.config.allowedContent = editorAllowedContent;
    window.editor = CKEDITOR.replace('ckeditor', {
        enterMode: CKEDITOR.ENTER_BR,
        shiftEnterMode: CKEDITOR.ENTER_P,
        toolbar: [],
        contentsCss: 'qrc:/editor/js/defstyle.css',
        resize_enabled: false,
        skin: 'transp'
    });
    window.editor.on('instanceReady', onEditorInstanceReady);
    window.editor.on('instanceReady', fitEditorToView);
    window.addEventListener('resize', fitEditorToView);
    window.headerTagsList = ['h1', 'h2', 'h3', 'h4', 'h5', 'h6'];
}
