-- Turns one of our Markdown documents into a manual page: the title line "# NAME — summary"
-- becomes the NAME section, what stands before the first "##" becomes DESCRIPTION, and every
-- other heading moves one level up, so that "##" are the page's sections.
local function split_title(text)
  local name, summary = text:match("^(.-)%s+—%s+(.*)$")
  return name or text, summary or ""
end

-- A two-column table (option and meaning, field and content) reads best in a manual as a list
-- of tagged paragraphs; tbl would have to squeeze it into the width of a terminal.
local function table_as_list(tbl)
  -- A pipe inside a table cell is escaped for the Markdown table (GitHub drops the backslash
  -- there, code included); on the page it is a plain pipe.
  tbl = pandoc.walk_block(tbl, {Code = function(c)
    c.text = c.text:gsub("\\|", "|")
    return c
  end})
  local simple = pandoc.utils.to_simple_table(tbl)
  if #simple.headers ~= 2 then
    return tbl
  end
  local items = pandoc.List()
  for _, row in ipairs(simple.rows) do
    local term = pandoc.utils.blocks_to_inlines(row[1])
    items:insert({term, {row[2]}})
  end
  return pandoc.DefinitionList(items)
end

function Pandoc(doc)
  local blocks = pandoc.List()
  local first = doc.blocks[1]
  local rest = 1
  if first and first.t == "Header" and first.level == 1 then
    local name, summary = split_title(pandoc.utils.stringify(first))
    blocks:insert(pandoc.Header(1, "NAME"))
    blocks:insert(pandoc.Plain({pandoc.RawInline("man", name .. " \\- " .. summary)}))
    rest = 2
    local next = doc.blocks[2]
    if next and not (next.t == "Header" and next.level == 2) then
      blocks:insert(pandoc.Header(1, "DESCRIPTION"))
    end
  end
  for i = rest, #doc.blocks do
    local b = doc.blocks[i]
    if b.t == "Header" then
      b.level = math.max(1, b.level - 1)
      if b.level == 1 then
        b = pandoc.Header(1, pandoc.utils.stringify(b):upper())
      end
    elseif b.t == "Table" then
      b = table_as_list(b)
    end
    blocks:insert(b)
  end
  return pandoc.Pandoc(blocks, doc.meta)
end
