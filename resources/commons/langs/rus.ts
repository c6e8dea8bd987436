<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
    <context>
        <name>SearchLineEdit</name>
        <message>
            <source>Search</source>
            <translation>Поиск</translation>
        </message>
    </context>
    <context>
        <name>KeywordsEdit</name>
        <message>
            <source>Add keyword &lt;Insert&gt;</source>
            <translation>Добавить ключевое слово &lt;Insert&gt;</translation>
        </message>
        <message>
            <source>Remove keyword &lt;Delete&gt;</source>
            <translation>Удалить ключевое слово &lt;Delete&gt;</translation>
        </message>
    </context>
    <context>
        <name>ServiceFileSelectDialog</name>
        <message>
            <source>Ok</source>
            <translation>Ок</translation>
        </message>
        <message>
            <source>Add new from filesystem</source>
            <translation>Добавить новый из файловой системы</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Отмена</translation>
        </message>
    </context>
    <context>
        <name>NewObjectDialog</name>
        <message>
            <source>New object</source>
            <translation>Новый объект</translation>
        </message>
        <message>
            <source>Documents</source>
            <translation>Документы</translation>
        </message>
        <message>
            <source>Categories</source>
            <translation>Категории</translation>
        </message>
        <message>
            <source>Add file from fs</source>
            <translation>Добавить файл с диска</translation>
        </message>
        <message>
            <source>Create file</source>
            <translation>Создать файл</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Отмена</translation>
        </message>
    </context>
    <context>
        <name>CategorySelectDialog</name>
        <message>
            <source>Select caegories</source>
            <translation>Выбор категорий</translation>
        </message>
    </context>
    <context>
        <name>SingleObjectSelect</name>
        <message>
            <source>Files</source>
            <translation>Файлы</translation>
        </message>
    </context>
    <context>
        <name>HelpDialog</name>
        <message>
            <source>Help</source>
            <translation>Справка</translation>
        </message>
        <message>
            <source>Don't show again</source>
            <translation>Больше не показывать</translation>
        </message>
    </context>
    <context>
        <name>DocumentPropertiesDialog</name>
        <message>
            <source>Document properties</source>
            <translation>Свойства документа</translation>
        </message>
        <message>
            <source>Warning!</source>
            <translation>Внимание!</translation>
        </message>
        <message>
            <source>Do you want to publish private document?</source>
            <translation>Опубликовать личный документ?</translation>
        </message>
    </context>
    <context>
        <name>DocumentPropertiesWidget</name>
        <message>
            <source>Title</source>
            <translation>Заголовок</translation>
        </message>
        <message>
            <source>Keywords</source>
            <translation>Ключевые слова</translation>
        </message>
        <message>
            <source>Edit as list</source>
            <translation>Изменить списком</translation>
        </message>
        <message>
            <source>Source</source>
            <translation>Источник</translation>
        </message>
        <message>
            <source>Description</source>
            <translation>Описание</translation>
        </message>
        <message>
            <source>Permissions</source>
            <translation>Доступ</translation>
        </message>
        <message>
            <source>Visible for me</source>
            <translation>Видно только мне</translation>
        </message>
        <message>
            <source>Visible for all</source>
            <translation>Видно всем</translation>
        </message>
        <message>
            <source>Dates</source>
            <translation>Даты</translation>
        </message>
        <message>
            <source>start date: </source>
            <translation>дата начала: </translation>
        </message>
        <message>
            <source>end date: </source>
            <translation>дата окончания: </translation>
        </message>
        <message>
            <source>Set from map</source>
            <translation>Указать на карте</translation>
        </message>
        <message>
            <source>Set manually</source>
            <translation>Ввести вручную</translation>
        </message>
        <message>
            <source>Clear</source>
            <translation>Очистить</translation>
        </message>
        <message>
            <source>Map pos: </source>
            <translation>Положение на карте: </translation>
        </message>
        <message>
            <source>Map pos: not set</source>
            <translation>Положение на карте: не задано</translation>
        </message>
        <message>
            <source>Document structure template</source>
            <translation>Шаблон структуры документа</translation>
        </message>
        <message>
            <source>Sequence number</source>
            <translation>Порядковый номер</translation>
        </message>
        <message>
            <source>Document's language</source>
            <translation>Язык документа</translation>
        </message>
        <message>
            <source>Hashtags</source>
            <translation>Хэштеги</translation>
        </message>
        <message>
            <source>Don't sync</source>
            <translation>Не синхронизировать</translation>
        </message>
        <message>
            <source>Base properties</source>
            <translation>Основные свойства</translation>
        </message>
        <message>
            <source>Advanced properties</source>
            <translation>Дополнительные свойства</translation>
        </message>
        <message>
            <source>Create category</source>
            <translation>Создать категорию</translation>
        </message>
        <message>
            <source>Document will be saved to categories: </source>
            <translation>Документ будет сохранён в категории: </translation>
        </message>
        <message>
            <source>Edit keywords</source>
            <translation>Ключевые слова</translation>
        </message>
        <message>
            <source>Ok</source>
            <translation>ОК</translation>
        </message>
    </context>
    <context>
        <name>CategoryPropertiesDialog</name>
        <message>
            <source>Category properties</source>
            <translation>Свойства категории</translation>
        </message>
    </context>
    <context>
        <name>CategoryPropertiesWidget</name>
        <message>
            <source>Title</source>
            <translation>Заголовок</translation>
        </message>
        <message>
            <source>Keywords</source>
            <translation>Ключевые слова</translation>
        </message>
        <message>
            <source>Hashtags</source>
            <translation>Хэштеги</translation>
        </message>
        <message>
            <source>Sequence number</source>
            <translation>Порядковый номер</translation>
        </message>
        <message>
            <source>Permissions</source>
            <translation>Доступ</translation>
        </message>
        <message>
            <source>Visible for me</source>
            <translation>Видно только мне</translation>
        </message>
        <message>
            <source>Visible for all</source>
            <translation>Видно всем</translation>
        </message>
        <message>
            <source>Create category</source>
            <translation>Создать категорию</translation>
        </message>
        <message>
            <source>Base properties</source>
            <translation>Основные свойства</translation>
        </message>
        <message>
            <source>Description</source>
            <translation>Описание</translation>
        </message>
    </context>
    <context>
        <name>CategoryDescriptionEditor</name>
        <message>
            <source>undo</source>
            <translation>отменить</translation>
        </message>
        <message>
            <source>redo</source>
            <translation>повторить</translation>
        </message>
        <message>
            <source>Help</source>
            <translation>Справка</translation>
        </message>
    </context>
    <context>
        <name>FilePropertiesWidget</name>
        <message>
            <source>File name</source>
            <translation>Имя файла</translation>
        </message>
        <message>
            <source>Keywords</source>
            <translation>Ключевые слова</translation>
        </message>
        <message>
            <source>Description</source>
            <translation>Описание</translation>
        </message>
    </context>
    <context>
        <name>FilePropertiesDialog</name>
        <message>
            <source>File properties</source>
            <translation>Свойства файла</translation>
        </message>
        <message>
            <source>Save</source>
            <translation>Сохранить</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Отмена</translation>
        </message>
    </context>
    <context>
        <name>AddLinkDialog</name>
        <message>
            <source>Warning!</source>
            <translation>Внимание!</translation>
        </message>
        <message>
            <source>Empty url!</source>
            <translation>Пустая ссылка!</translation>
        </message>
        <message>
            <source>Invalid url entered</source>
            <translation>Введена неверная ссылка</translation>
        </message>
    </context>
    <context>
        <name>ObjectLinkSelector</name>
        <message>
            <source>Select link to object</source>
            <translation>Выбрать ссылку на объект</translation>
        </message>
        <message>
            <source>My object</source>
            <translation>Мой объект</translation>
        </message>
    </context>
    <context>
        <name>NewObjectLinkSelector</name>
        <message>
            <source>Create new object</source>
            <translation>Создать новый объект</translation>
        </message>
        <message>
            <source>Create object</source>
            <translation>Создать объект</translation>
        </message>
    </context>
    <context>
        <name>FileSystemTemplateSelectDialog</name>
        <message>
            <source>Select template</source>
            <translation>Выбор шаблона</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Отмена</translation>
        </message>
    </context>
</TS>
